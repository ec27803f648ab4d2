/*
 * Turns the text typed into the currency picker into titled lists of codes. sections trims and
 * folds the text, then ranks the catalogue with results or, for an empty text, returns the
 * catalogue's own groups; available narrows both to codes with a rate. Matching uses an index of
 * folded codes and names that is built on first use and shared between calls without a lock, so
 * calls belong on one thread.
 */
#include "tools/currency/CurrencySearch.h"

#include "platform/CurrencyNames.h"
#include "tools/currency/CurrencyRates.h"

#include <QHash>
#include <QLocale>


namespace CurrencySearch {

namespace {

// Used in place of the system's languages once g_languagesSet is true; the separate flag lets an
// empty list be set too.
QStringList g_languages;
bool g_languagesSet = false;

QHash<QString, QString> &index()
{
    static QHash<QString, QString> built;
    return built;
}

void buildIndex()
{
    QHash<QString, QString> &built = index();
    // A filled index is kept as it is, so new languages take effect only after the index has been
    // cleared.
    if (!built.isEmpty())
        return;
    const QStringList languages = g_languagesSet ? g_languages : QLocale().uiLanguages();
    for (const QString &code : allCodes()) {
        QStringList words{code, CurrencyRates::name(code)};
        for (const QString &language : languages) {
            if (const auto name = currencyDisplayName(code, language))
                words.append(*name);
        }
        built.insert(code, fold(words.join(QLatin1Char(' '))));
    }
}

} // namespace

void setPreferredLanguagesForTesting(const QStringList &languages)
{
    g_languages = languages;
    g_languagesSet = true;
    index().clear();
}

QString fold(const QString &text)
{
    // KD splits an accented letter into its base and combining marks, and the loop drops the
    // marks: "é" becomes "e". The dotless "ı" has no such split, hence the replacement at the end.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        folded.append(c);
    }
    folded = folded.toCaseFolded();
    folded.replace(QChar(0x0131), QLatin1Char('i'));
    return folded;
}

const QStringList &allCodes()
{
    static const QStringList codes = CurrencyRates::mostUsed() + CurrencyRates::fiatCodes() + CurrencyRates::cryptoCodes();
    return codes;
}

QString searchText(const QString &code)
{
    buildIndex();
    return index().value(code, fold(code));
}

QStringList available(const CurrencyRates &rates, const QStringList &codes)
{
    if (rates.perDollar().isEmpty())
        return codes;
    QStringList kept;
    for (const QString &code : codes) {
        // Rates are counted per dollar, so USD stays even when the rates do not list it.
        if (code == QLatin1String("USD") || rates.perDollar().contains(code))
            kept.append(code);
    }
    return kept;
}

QStringList results(const QString &query, const QStringList &codes)
{
    buildIndex();
    // One list per rank, and a code lands in the first that fits, so codes of equal rank keep
    // their given order. For the text "usd us dollar", the query "usd" gives rank 0, "us" 1, "dol"
    // 2 and "lla" 3; "us dol" spans two words and so only reaches rank 3.
    QList<QStringList> ranked(4);
    for (const QString &code : codes) {
        const QString fc = fold(code);
        const QString text = index().value(code, fc);
        if (fc == query) {
            ranked[0].append(code);
        } else if (fc.startsWith(query)) {
            ranked[1].append(code);
        } else {
            bool word = false;
            for (const QStringView w : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (w.startsWith(query)) {
                    word = true;
                    break;
                }
            }
            if (word)
                ranked[2].append(code);
            else if (text.contains(query))
                ranked[3].append(code);
        }
    }
    return ranked[0] + ranked[1] + ranked[2] + ranked[3];
}

QList<Section> sections(const CurrencyRates &rates, const QString &search)
{
    qsizetype start = 0;
    qsizetype end = search.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(search[start]))
        ++start;
    while (end > start && blank(search[end - 1]))
        --end;
    const QString query = fold(search.mid(start, end - start));
    QList<Section> all;
    if (!query.isEmpty()) {
        all.append({QStringLiteral("Results"), results(query, available(rates, allCodes()))});
    } else {
        all.append({QStringLiteral("Most used"), available(rates, CurrencyRates::mostUsed())});
        all.append({QStringLiteral("All currencies"), available(rates, CurrencyRates::fiatCodes())});
        all.append({QStringLiteral("Crypto"), available(rates, CurrencyRates::cryptoCodes())});
    }
    all.removeIf([](const Section &section) { return section.codes.isEmpty(); });
    return all;
}

QStringList visibleCodes(const QList<Section> &sections)
{
    QStringList codes;
    for (const Section &section : sections)
        codes += section.codes;
    return codes;
}

} // namespace CurrencySearch
