#pragma once

#include <QLatin1Char>
#include <QString>
#include <QtGlobal>

#include <array>

// The characters of the two rows of keys, by index: the window's design
// captions the rows with them, and the target choice takes their codes.
// The last three are not in the order of their codes.
// clang-format off
inline constexpr std::array<char, 39> characterTable = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
    ',', '.', '-',
};
// clang-format on

inline constexpr qint16 characterCount = qint16(characterTable.size());

// The character code of entry index.
constexpr qint16 characterCode(qint16 index)
{
    return qint16(characterTable[std::size_t(index)]);
}

// The one-character text of entry index.
inline QString characterText(qint16 index)
{
    return QString(QLatin1Char(characterTable[std::size_t(index)]));
}
