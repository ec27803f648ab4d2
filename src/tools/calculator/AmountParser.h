#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Reads a number a person typed, with a point or a comma as the decimal mark and with or
// without grouping marks, whatever the locale. Only the digits and the two marks count; a
// trailing group of three digits after marks of one kind is grouping unless that mark is the
// locale's decimal separator. Nothing when no number is there; a value too large for a double
// comes out infinite. Reads only the current locale's decimal separator.
std::optional<double> parseAmount(QStringView text);

// The current locale's decimal separator ("." when it has none).
QChar localeDecimalSeparator();
