#pragma once

#include <QString>
#include <QtGlobal>

// Text services of the single-byte character set the game works in (Latin-1).
namespace forms {

// The code Latin-1 gives a character it cannot represent.
inline constexpr qint16 unrepresentableCode = '?';

// The one-character text of a code; empty for a code outside 0 to 255.
QString chr(qint16 code);

// The code of the first character of a text; 0 for an empty text.
qint16 asc(const QString &text);

// Upper case within Latin-1: a to z, and those Latin-1 letters whose upper
// case is itself in Latin-1. Every other character keeps its code.
QString ucase(const QString &text);

// A number as the window shows it: a blank, or a minus sign, before the digits.
QString numberText(qint16 number);

} // namespace forms
