/*
 * Converts between doubles and text in two families: a locale-free one on std::from_chars and
 * std::to_chars, and localeDecimalText, which formats through QLocale. shortestNumberText and
 * readShortestNumberText are a pair, so a change to what one writes must be matched in what the
 * other reads. The functions share no state.
 */
#include "tools/calculator/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kExponentAbove = 9007199254740992.0; // 2^53
constexpr double kExponentBelow = 1e-4;

} // namespace

std::optional<double> parseDecimal(const QByteArray &text)
{
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // from_chars alone would also take a minus sign, "inf" or "nan", so those are refused
            // here.
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    double value = 0;
    const char *begin = text.constData();
    const char *end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Too many digits before the mark overflow; only zeros and far fraction digits underflow.
        const qsizetype dot = text.indexOf('.');
        const QByteArray whole = dot < 0 ? text : text.left(dot);
        const bool wholeNonZero = std::any_of(whole.cbegin(), whole.cend(), [](char c) { return c != '0'; });
        // 400 nines come out infinite; "0." followed by 400 zeros and a 1 comes out 0.
        return wholeNonZero ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

QString shortestNumberText(double value)
{
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Both bounds are exclusive, so 2^53 itself stays fixed; 0.00005 becomes "5e-05". Keeping the
    // fixed form to this range also keeps the text well inside the buffer.
    const bool exponent = std::isfinite(value) && value != 0
        && (magnitude < kExponentBelow || magnitude > kExponentAbove);
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         exponent ? std::chars_format::scientific : std::chars_format::fixed);
    if (ec != std::errc())
        return QString();
    QString text = QString::fromLatin1(buffer, int(ptr - buffer));
    if (!exponent && std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> readShortestNumberText(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || text.size() != bytes.size())
        return std::nullopt;
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars skips no blanks and takes no plus sign, and the check on ptr refuses whatever
    // follows the number.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString localeDecimalText(double value, int minFraction, int maxFraction, bool grouping)
{
    QLocale locale;
    QLocale::NumberOptions options = locale.numberOptions();
    if (grouping)
        options &= ~QLocale::OmitGroupSeparator;
    else
        options |= QLocale::OmitGroupSeparator;
    // Changes only this local copy, not the application's default locale.
    locale.setNumberOptions(options);
    QString text = locale.toString(value, 'f', maxFraction);
    const QString zero = locale.zeroDigit();
    const QString mark = locale.decimalPoint();
    const qsizetype point = text.lastIndexOf(mark);
    if (point >= 0) {
        qsizetype end = text.size();
        const qsizetype keepUntil = point + mark.size() + minFraction;
        // With no minimum, 2.5 at ten digits is "2.5000000000" and loses nine zeros; 120 loses all
        // ten, and then the bare mark goes too.
        while (end > keepUntil && text.mid(end - zero.size(), zero.size()) == zero)
            end -= zero.size();
        if (end == point + mark.size())
            end = point;
        text.truncate(end);
    }
    // A value that rounds to zero is written without its sign.
    const QString minus = locale.negativeSign();
    if (text.startsWith(minus)) {
        // -0.00000000001 at ten digits is "-0" by now, and becomes "0".
        bool allZero = true;
        for (qsizetype i = minus.size(); i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isDigit() && c.digitValue() != 0)
                allZero = false;
        }
        if (allZero)
            text.remove(0, minus.size());
    }
    return text;
}
