/*
 * Runs parseAmount over one table of typed strings twice, first under a default locale with a
 * decimal point and then under one with a decimal comma, and checks the shortest number text in
 * both directions. The parser is given only the text, so the test reaches its separators through
 * QLocale's process-wide default, which LocaleScope changes for the length of a block.
 */
#include "tools/calculator/AmountParser.h"
#include "tools/calculator/NumberText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The destructor sets the C locale, not whichever default was there before, so scopes must not be
// nested.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

struct AmountCase
{
    const char *typed;
    std::optional<double> point; // decimal separator "."
    std::optional<double> comma; // decimal separator ","
};

// A lone separator with three digits behind it is where the locales part: "1,234" is 1234 with a
// point and 1.234 with a comma. When both kinds appear, the last one is the decimal separator in
// either locale. Signs, letters and spaces drop out, so "-5" gives 5 and "1e3" gives 13.
const AmountCase kAmounts[] = {
    {"1,234", 1234, 1.234},
    {"1.234", 1.234, 1234},
    {"1,5", 1.5, 1.5},
    {"1,234,567", 1234567, 1234.567},
    {"1.234,56", 1234.56, 1234.56},
    {"1,234.56", 1234.56, 1234.56},
    {"12.", 12, 12},
    {".5", 0.5, 0.5},
    {"1.2.3", 12.3, 12.3},
    {"\u20AC 1 200", 1200, 1200},
    {"-5", 5, 5},
    {"1e3", 13, 13},
    {".", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"abc", std::nullopt, std::nullopt},
};

TEST(AmountParserTest, ReadsTypedNumbersInPointAndCommaLocales)
{
    for (const auto &c : kAmounts) {
        {
            LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(parseAmount(QString::fromUtf8(c.typed)), c.point) << c.typed << " with \".\"";
        }
        {
            LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(parseAmount(QString::fromUtf8(c.typed)), c.comma) << c.typed << " with \",\"";
        }
    }
}

TEST(AmountParserTest, HugeNumbersComeOutInfinite)
{
    const QString digits(400, QLatin1Char('9'));
    const auto value = parseAmount(digits);
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::isinf(*value));
    // The 1 stands in the 401st decimal place, far below the smallest double, so the value
    // underflows to zero and is still a value.
    EXPECT_EQ(parseAmount(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")), 0.0);
}

TEST(NumberTextTest, ShortestTextKeepsPointAndSwitchesToExponentAtTheEnds)
{
    // Plain notation runs from 0.0001 to just below 1e16. Reading back compares exactly, so
    // 0.30000000000000004 must not return as 0.3.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {120, "120.0"},        {100000, "100000.0"}, {0.1, "0.1"},       {2.5e-10, "2.5e-10"},
        {0.0001, "0.0001"},    {0.00001, "1e-05"},   {-3.5, "-3.5"},     {0, "0.0"},
        {9007199254740992.0, "9007199254740992.0"},  {1e16, "1e+16"},    {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shortestNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(readShortestNumberText(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    for (const char *bad : {" 1.0", "abc", "1.0 ", "", "inf", "nan", "1,5"})
        EXPECT_FALSE(readShortestNumberText(QString::fromLatin1(bad))) << bad;
}

} // namespace
