#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CurrencyRates;

// What the currency picker lists and finds: the catalogue in sections, only codes with a rate
// once rates exist, and a search over codes and names in the person's languages.
namespace CurrencySearch {

struct Section
{
    QString title;
    QStringList codes;

    friend bool operator==(const Section &, const Section &) = default;
};

// Case- and accent-blind, with the dotless "ı" read as "i".
QString fold(const QString &text);
// Most used, then the other ISO codes, then crypto.
const QStringList &allCodes();
// The folded search text of a code: the code, its name and its name in each preferred
// language (built once, on first use).
QString searchText(const QString &code);
QStringList available(const CurrencyRates &rates, const QStringList &codes);
// Best first: the exact code, codes beginning with the query, a word beginning with it, the
// text containing it.
QStringList results(const QString &foldedQuery, const QStringList &codes);
// The sections to draw (none empty) for a search text as typed.
QList<Section> sections(const CurrencyRates &rates, const QString &search);
QStringList visibleCodes(const QList<Section> &sections);

// The languages the names are looked up in; tests set their own.
void setPreferredLanguagesForTesting(const QStringList &languages);

} // namespace CurrencySearch
