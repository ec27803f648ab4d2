#pragma once

#include "tools/currency/CurrencyRates.h"

#include <QString>
#include <QStringList>

// The texts of the currency page and its side card, in the current locale.

// The value as money of a currency: 0 to 6 fraction digits below 1 (not 0), else 0 to 2,
// trailing zeros dropped ("€1,234.5", "$12").
QString formatCurrency(const QString &code, double value);
// The amount with 0 to 8 fraction digits and the source code ("1,234.5 USD").
QString amountLabel(const CurrencyRates::Conversion &conversion);
// One line per conversion, newest first: "250 USD = €229.93".
QString historyText(const QList<CurrencyRates::Conversion> &history);
// The status texts, longest first; the page shows the first that fits.
QStringList statusLines(const CurrencyRates &rates);
// amount|from|to: what the page shows, for the recording rule.
QString conversionKey(const QString &amount, const QString &from, const QString &to);
