#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The number texts the calculator and the converter share.

// A plain decimal of ASCII digits with at most one "." (at least one digit), read exactly as
// written; a value beyond a double's range comes out infinite (or 0 when too small).
std::optional<double> parseDecimal(const QByteArray &text);

// The shortest text that reads back to the same double, independent of the locale: ".0" on
// whole numbers ("120.0", "100000.0"), "0.1", and the exponent form below 1e-4 or above 2^53
// ("2.5e-10", "1e+16").
QString shortestNumberText(double value);
// Reads what shortestNumberText writes (no blanks, the whole text); nothing for other texts
// and for values that are not finite.
std::optional<double> readShortestNumberText(const QString &text);

// The value in the current locale with `minFraction` to `maxFraction` fraction digits, rounded,
// with or without the locale's grouping; never "-0".
QString localeDecimalText(double value, int minFraction, int maxFraction, bool grouping);
