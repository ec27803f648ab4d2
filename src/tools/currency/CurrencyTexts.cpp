/*
 * Builds the currency page's strings from the rates model and its conversions: money amounts,
 * history lines, the status in several lengths and a key for what is shown. The functions keep no
 * state and read the current locale on each call, so texts made before a change of locale have to
 * be made again.
 */
#include "tools/currency/CurrencyTexts.h"

#include "platform/CurrencyNames.h"
#include "tools/calculator/NumberText.h"

#include <QLocale>

#include <cmath>

QString formatCurrency(const QString &code, double value)
{
    const QLocale locale;
    const int digits = value != 0 && std::fabs(value) < 1 ? 6 : 2;
    const QString symbol = currencySymbol(code, locale.name());
    const QString number = localeDecimalText(std::fabs(value), 0, digits, true);
    // The locale's own placing of symbol and sign, with the number put where its "1" stands.
    const bool negative = value < 0 && number != localeDecimalText(0, 0, 0, true);
    // A value that rounds to zero loses its sign: -0.0000001 at 6 digits reads as 0, so no minus
    // is shown. The pattern is made for 1 without fraction digits so that the "1" in it can be
    // found and swapped for the number.
    QString pattern = locale.toCurrencyString(negative ? -1.0 : 1.0, symbol, 0);
    const QString one = locale.toString(1);
    const qsizetype at = pattern.indexOf(one);
    // Without a "1" to replace, sign, symbol and number are joined in that order.
    if (at < 0)
        return (negative ? locale.negativeSign() : QString()) + symbol + number;
    return pattern.replace(at, one.size(), number);
}

QString amountLabel(const CurrencyRates::Conversion &conversion)
{
    return localeDecimalText(conversion.amount, 0, 8, true) + QLatin1Char(' ') + conversion.from;
}

QString historyText(const QList<CurrencyRates::Conversion> &history)
{
    QStringList lines;
    for (const auto &conversion : history)
        lines.append(amountLabel(conversion) + QStringLiteral(" = ") + formatCurrency(conversion.to, conversion.result));
    return lines.join(QLatin1Char('\n'));
}

QStringList statusLines(const CurrencyRates &rates)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    // With no update time there is nothing to date, so only offline and loading are told apart; a
    // failure after an earlier update still names the time of the rates in hand.
    if (!rates.updatedAt()) {
        if (rates.failed())
            return {QStringLiteral("Can't reach the rates. Check the internet."), QStringLiteral("Offline")};
        return {QStringLiteral("Getting live rates\u2026"), QStringLiteral("Loading\u2026")};
    }
    const QString t = QLocale().toString(rates.updatedAt()->toLocalTime().time(), QLocale::ShortFormat);
    if (rates.failed())
        return {QStringLiteral("Couldn't update") + dot + QStringLiteral("rates from ") + t, QStringLiteral("Rates from ") + t};
    if (rates.isDaily())
        return {QStringLiteral("Today's rates") + dot + t + dot + CurrencyRates::dailySourceName(),
                QStringLiteral("Today's rates") + dot + t, t};
    return {QStringLiteral("Live") + dot + QStringLiteral("updated ") + t + dot + QStringLiteral("Rates: ")
                + CurrencyRates::liveSourceName(),
            QStringLiteral("Live") + dot + QStringLiteral("updated ") + t, QStringLiteral("Live") + dot + t};
}

QString conversionKey(const QString &amount, const QString &from, const QString &to)
{
    return amount + QLatin1Char('|') + from + QLatin1Char('|') + to;
}
