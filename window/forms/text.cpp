/*
 * Converts between Latin-1 codes, characters and the texts the window shows, holding no state.
 */
#include "text.h"

namespace forms {

QString chr(qint16 code)
{
    if (code < 0 || code > 0xFF)
        return {};
    return QString(QChar(char16_t(code)));
}

qint16 asc(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const char16_t ch = text.front().unicode();
    return ch <= 0xFF ? qint16(ch) : unrepresentableCode;
}

QString ucase(const QString &text)
{
    QString upper = text;
    for (QChar &ch : upper) {
        const QChar mapped = ch.toUpper();
        // Checking the result too keeps ÿ as it is: code 255 maps to U+0178, which is outside
        // Latin-1.
        if (ch.unicode() <= 0xFF && mapped.unicode() <= 0xFF)
            ch = mapped;
    }
    return upper;
}

QString numberText(qint16 number)
{
    const QString digits = QString::number(number);
    return number < 0 ? digits : QLatin1Char(' ') + digits;
}

} // namespace forms
