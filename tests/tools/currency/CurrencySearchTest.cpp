/*
 * Checks how a typed query finds currencies: texts are folded to plain lower case, matched against
 * each code's search text, ranked, and grouped into titled sections for a picker. The preferred
 * languages are fixed first, because the searchable names depend on them.
 */
#include "tools/currency/CurrencySearch.h"

#include "tools/currency/CurrencyRates.h"

#include "TestEnvironment.h"

namespace {

class CurrencySearchTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CurrencySearch::setPreferredLanguagesForTesting({QStringLiteral("en"), QStringLiteral("tr")});
    }
};

TEST_F(CurrencySearchTest, FoldsCaseAccentsAndTheDotlessI)
{
    // The dotless i has no Unicode decomposition, so removing accents alone would leave it in
    // place and "lirasi" would not find it.
    const struct
    {
        const char *text;
        const char *folded;
    } cases[] = {{"Türk Lirası", "turk lirasi"}, {"LIRASI", "lirasi"}, {"Évian", "evian"}, {"eur", "eur"}};
    for (const auto &c : cases)
        EXPECT_EQ(CurrencySearch::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
    // The code comes first, then the names. "turkish lira" appears twice because English is also
    // one of the preferred languages set above.
    EXPECT_EQ(CurrencySearch::searchText(QStringLiteral("TRY")),
              QStringLiteral("try turkish lira turkish lira turk lirasi"));
}

TEST_F(CurrencySearchTest, RanksExactCodeThenPrefixThenWordThenAnywhere)
{
    const QStringList codes = CurrencySearch::allCodes();
    const QStringList eur = CurrencySearch::results(QStringLiteral("eur"), codes);
    ASSERT_FALSE(eur.isEmpty());
    EXPECT_EQ(eur.front(), QStringLiteral("EUR"));
    // "Euro" starts a word of EUR's text only; names that merely contain "eur" come last.
    const auto byWord = [](const QString &code) {
        for (const QString &word : CurrencySearch::searchText(code).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word.startsWith(QStringLiteral("eur")))
                return true;
        }
        return false;
    };
    // Once a code without such a word has appeared, no later one may have it. EUR itself, the
    // exact match, is left out by mid(1).
    bool pastWords = false;
    for (const QString &code : eur.mid(1)) {
        if (!byWord(code))
            pastWords = true;
        else
            EXPECT_FALSE(pastWords) << code.toStdString() << " matches by a word but comes after a mere contains";
    }
    // A query may span words: "us dol" is the beginning of "us dollar".
    EXPECT_EQ(CurrencySearch::results(QStringLiteral("us dol"), codes).front(), QStringLiteral("USD"));
    EXPECT_TRUE(CurrencySearch::results(QStringLiteral("lira"), codes).contains(QStringLiteral("TRY")));
    EXPECT_TRUE(CurrencySearch::results(QStringLiteral("zzz"), codes).isEmpty());
}

TEST_F(CurrencySearchTest, SectionsOfferEveryCodeBeforeRatesAndOnlyRatedOnesAfter)
{
    // Nothing is fetched here, so no rates are known and the sections must still be filled.
    CurrencyRates rates;
    auto sections = CurrencySearch::sections(rates, QString());
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].codes, CurrencyRates::mostUsed());
    EXPECT_EQ(sections[2].title, QStringLiteral("Crypto"));
    // Spaces and tabs around the query are ignored, and a query puts a results section first.
    EXPECT_EQ(CurrencySearch::sections(rates, QStringLiteral("  eur\t")).front().title, QStringLiteral("Results"));
    EXPECT_EQ(CurrencySearch::sections(rates, QStringLiteral("  eur\t")).front().codes.front(), QStringLiteral("EUR"));
}

} // namespace
