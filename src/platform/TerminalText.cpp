/*
 * Both functions replace control characters with escapes, one UTF-16 unit at a time; surrogates
 * lie outside the tested ranges, so pairs pass through whole.
 */
#include "platform/TerminalText.h"

#include <algorithm>

namespace {

bool isC1(char16_t c)
{
    return c >= 0x80 && c <= 0x9F;
}

QString hex(char16_t c, int digits)
{
    // Pads on the left: 0x7 with two digits gives 07.
    return QString::number(c, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString visibleControls(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
            const char16_t c = ch.unicode();
            return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F || isC1(c);
        }))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F)
            out += QStringLiteral("\\x") + hex(c, 2);
        else if (isC1(c))
            out += QStringLiteral("\\u") + hex(c, 4);
        else
            out += ch;
    }
    return out;
}

QString escapedJsonControls(const QString &json)
{
    QString out;
    out.reserve(json.size());
    for (const QChar ch : json) {
        const char16_t c = ch.unicode();
        // C0 controls stay: valid JSON has them raw only as whitespace between tokens, where an
        // escape would break the syntax.
        if (c == 0x7F || isC1(c))
            out += QStringLiteral("\\u") + hex(c, 4);
        else
            out += ch;
    }
    return out;
}
