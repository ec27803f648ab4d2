/*
 * Turns typed text into a double in three moves: it keeps only digits, points and commas, takes
 * the last mark as either decimal or grouping, and hands one plain decimal to parseDecimal.
 */
#include "tools/calculator/AmountParser.h"

#include "tools/calculator/NumberText.h"

#include <QLocale>

QChar localeDecimalSeparator()
{
    const QString mark = QLocale().decimalPoint();
    return mark.size() == 1 ? mark.front() : QLatin1Char('.');
}

std::optional<double> parseAmount(QStringView text)
{
    QByteArray kept;
    kept.reserve(text.size());
    bool points = false;
    bool commas = false;
    int lastMark = -1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') {
            kept.append(char(u));
        } else if (u == '.' || u == ',') {
            (u == '.' ? points : commas) = true;
            lastMark = int(kept.size());
            kept.append(char(u));
        }
    }
    if (lastMark < 0)
        return parseDecimal(kept);

    QByteArray whole;
    whole.reserve(lastMark);
    for (int i = 0; i < lastMark; ++i) {
        if (kept[i] != '.' && kept[i] != ',')
            whole.append(kept[i]);
    }
    const QByteArray fraction = kept.mid(lastMark + 1);
    const char mark = kept[lastMark];
    // With a point as the locale's separator, "1,234" is 1234, while "1.234" stays 1.234;
    // "1.234,567" has both marks, so the comma is decimal: 1234.567.
    const bool grouping = !(points && commas) && fraction.size() == 3
        && QLatin1Char(mark) != localeDecimalSeparator();
    return parseDecimal(grouping ? whole + fraction : whole + '.' + fraction);
}
