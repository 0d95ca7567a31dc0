#pragma once

// The characters of the two rows of keys, by index, written out for the
// tests apart from the game's own table, so that a wrong table shows. The
// last three are not in the order of their codes.

#include <string_view>

namespace design {

inline constexpr std::string_view rowCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ,.-";
inline constexpr int rowLength = int(rowCharacters.size());
static_assert(rowLength == 39);

// The character of the key with this index in either row.
constexpr char rowCharacter(int index)
{
    return rowCharacters.at(std::size_t(index));
}

// The index of a character's key in either row, or -1 for a character that
// has none.
constexpr int rowIndex(char character)
{
    const std::size_t index = rowCharacters.find(character);
    return index == std::string_view::npos ? -1 : int(index);
}

} // namespace design
