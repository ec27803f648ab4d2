#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The system's locale data about currencies (ICU).

// The common ISO 4217 codes in use today, in the library's order.
QStringList commonCurrencyCodes();
// The display name of a currency code in a language ("en", "tr", "de-CH"); nothing when the
// locale data has no name of its own for it.
std::optional<QString> currencyDisplayName(const QString &code, const QString &language);
// The symbol of a currency as a locale writes it ("€" for EUR in "en_US"); the code when the
// locale data has none.
QString currencySymbol(const QString &code, const QString &localeName);
