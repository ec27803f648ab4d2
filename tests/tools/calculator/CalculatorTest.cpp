/*
 * Drives the calculator through its input line, keys and equals, and checks the answers, the tape
 * and what reaches the settings. Evaluation and formatting are static and covered by tables, while
 * the tape and VAT tests build a Calculator and read its state after each step. Defaults::suite()
 * is the only link between one Calculator and the next, so the restart tests write there and read
 * back. The fixture fixes the default locale, because both reading and showing numbers follow it.
 */
#include "tools/calculator/Calculator.h"

#include "platform/Defaults.h"

#include "TestEnvironment.h"

#include <QLocale>

#include <optional>

namespace {

class CalculatorTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process, so without this a test that switches to
        // German would pass its separators on to later tests outside this fixture.
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }
};

struct SumCase
{
    const char *sum;
    std::optional<double> value;
};

// A percentage added or subtracted is taken of the total to its left: 200 + 10% is 220, and 100 +
// 10% + 10% goes through 110 to 121. Inside a product or its own parentheses it is a plain
// fraction, so 100 + 10% × 2 is 100.2 and 200 + (10%) is 200.1. Powers bind tighter than a leading
// minus and group to the right: -3^2 is -9 and 2^3^2 is 2^9. Parentheses left open at the end are
// closed silently, but a surplus closing one leaves no value.
const SumCase kSums[] = {
    {"2+3\u00D74", 14}, {"(2+3)\u00D74", 20}, {"7/2", 3.5}, {"2^10", 1024}, {"-3^2", -9}, {"-2^2", -4},
    {"2^-2", 0.25}, {"2^3^2", 512}, {"50%^2", 0.25},
    {"200 + 10%", 220}, {"200 - 10%", 180}, {"200 \u00D7 10%", 20}, {"200 \u00F7 10%", 2000}, {"10%", 0.1},
    {"50% + 10", 10.5}, {"100 + 10% + 10%", 121}, {"100 + 10%%", 100.1}, {"100 + 10% \u00D7 2", 100.2},
    {"100 + -10%", 90}, {"200 + (10%)", 200.1}, {"200 + (10)%", 220},
    {"2 x 3", 6}, {"2X3", 6}, {"2\u00B73", 6}, {"2*3", 6}, {"6:3", 2}, {"6\u00F73", 2},
    {"5\u20132", 3}, {"5\u22122", 3}, {"5-2", 3},
    {"1 000 + 1", 1001}, {"1'000", 1000}, {"1_000", 1000}, {"2 3", 23}, {"1,5 + 1", 2.5},
    {"(2+3", 5}, {"2\u00D7(1+1.5", 5},
    {"1e3", std::nullopt}, {"1+2)", std::nullopt}, {"()", std::nullopt}, {"2(3)", std::nullopt},
    {"(2)(3)", std::nullopt}, {"2+", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
    {"1/0", std::nullopt}, {"0/0", std::nullopt}, {"(-8)^(1/3)", std::nullopt}, {"2=", std::nullopt},
    {"1\t+1", std::nullopt}, {"..", std::nullopt}, {"1e-10", std::nullopt},
};

TEST_F(CalculatorTest, EvaluatesSums)
{
    for (const auto &c : kSums)
        EXPECT_EQ(Calculator::evaluate(QString::fromUtf8(c.sum)), c.value) << c.sum;
    // In floating point 0 × -1 is negative zero, which compares equal to 0, so the sign bit has to
    // be looked at to see that the sign was dropped.
    const auto zero = Calculator::evaluate(QStringLiteral("0 \u00D7 -1"));
    ASSERT_TRUE(zero);
    EXPECT_FALSE(std::signbit(*zero));
    EXPECT_EQ(Calculator::displayText(*zero), QStringLiteral("0"));
}

TEST_F(CalculatorTest, CommaSumsFollowTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Calculator::evaluate(QStringLiteral("1,5 + 1")), 2.5);
    EXPECT_EQ(Calculator::evaluate(QStringLiteral("1.000 + 1")), 1001);
    // The editing text takes the locale's decimal comma but no group separators; the display text
    // has both.
    EXPECT_EQ(Calculator::formatAnswer(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(Calculator::displayText(1234.5), QStringLiteral("1.234,5"));
}

TEST_F(CalculatorTest, DeepNestingHasNoValueInsteadOfOverflowing)
{
    // One level below the limit must still evaluate, and the parentheses can stay open because
    // missing closing ones are accepted. The expected -1 needs an odd number of minus signs, so
    // the second check holds only while maxNesting is even.
    const int depth = Calculator::maxNesting;
    EXPECT_EQ(Calculator::evaluate(QString(depth - 1, QLatin1Char('(')) + QStringLiteral("1")), 1);
    EXPECT_EQ(Calculator::evaluate(QString(depth - 1, QLatin1Char('-')) + QStringLiteral("1")), -1);
    for (const QChar c : {QLatin1Char('('), QLatin1Char('-')}) {
        EXPECT_FALSE(Calculator::evaluate(QString(100000, c) + QStringLiteral("1")));
    }
    // Powers group to the right, so a flat chain of them nests as deeply as parentheses do. Its
    // value would be 1; the depth limit is what leaves it without one.
    QString powers = QStringLiteral("1");
    for (int i = 0; i < 100000; ++i)
        powers += QStringLiteral("^1");
    EXPECT_FALSE(Calculator::evaluate(powers));
}

TEST_F(CalculatorTest, EqualsWritesTapeOnlyForSumsWithOperators)
{
    Calculator calc;
    calc.setInput(QStringLiteral("5"));
    calc.equals();
    EXPECT_EQ(calc.input(), QStringLiteral("5"));
    EXPECT_TRUE(calc.tape().isEmpty());

    calc.setInput(QStringLiteral("6:3"));
    calc.equals();
    EXPECT_TRUE(calc.tape().isEmpty()) << "\":\" evaluates but is no tape operator";

    // The spaces around the sum are trimmed before it goes on the tape.
    calc.setInput(QStringLiteral("  2+2 "));
    calc.equals();
    ASSERT_EQ(calc.tape().size(), 1);
    EXPECT_EQ(calc.tape()[0].sum, QStringLiteral("2+2"));
    EXPECT_EQ(calc.tape()[0].answer, 4);
    EXPECT_EQ(calc.input(), QStringLiteral("4"));
    EXPECT_EQ(calc.carried(), QStringLiteral("4"));

    // After equals the answer is carried. An operator key goes on from it, so "4" becomes "4+",
    // while a digit starts a new sum, so the "7" further down replaces the "4" instead of making
    // "47".
    calc.press(QStringLiteral("+"));
    EXPECT_EQ(calc.input(), QStringLiteral("4+"));
    EXPECT_FALSE(calc.carried());

    calc.setInput(QStringLiteral("2+2"));
    calc.equals();
    calc.press(QStringLiteral("7"));
    EXPECT_EQ(calc.input(), QStringLiteral("7"));

    calc.setInput(QStringLiteral("2+"));
    calc.equals();
    EXPECT_EQ(calc.input(), QStringLiteral("2+")) << "no value, nothing changes";
}

TEST_F(CalculatorTest, OperatorKeysReplaceTheOperatorBefore)
{
    Calculator calc;
    // A percent sign belongs to the number before it, so "+" is appended after "3%" where it would
    // replace a "×". An operator typed into an empty input stays.
    const struct
    {
        const char *before;
        const char *key;
        const char *after;
    } cases[] = {
        {"3+", "\u00D7", "3\u00D7"}, {"3+", "+", "3+"}, {"3\u2212", "\u00F7", "3\u00F7"},
        {"3%", "+", "3%+"},          {"", "+", "+"},    {"3", "5", "35"},
    };
    for (const auto &c : cases) {
        calc.setInput(QString::fromUtf8(c.before));
        calc.press(QString::fromUtf8(c.key));
        EXPECT_EQ(calc.input(), QString::fromUtf8(c.after)) << c.before << " then " << c.key;
    }
    calc.setInput(QStringLiteral("12"));
    calc.deleteBackward();
    EXPECT_EQ(calc.input(), QStringLiteral("1"));
    calc.setInput(QString());
    calc.deleteBackward();
    EXPECT_EQ(calc.input(), QString());
}

TEST_F(CalculatorTest, VatAddsAndTakesOutAtTheRate)
{
    Calculator calc;
    EXPECT_EQ(calc.vatRate(), 20);
    calc.setInput(QStringLiteral("100"));
    calc.applyVAT(true);
    EXPECT_EQ(calc.input(), QStringLiteral("120"));
    ASSERT_EQ(calc.tape().size(), 1);
    EXPECT_EQ(calc.tape()[0].sum, QStringLiteral("100 + VAT 20%"));
    EXPECT_EQ(calc.tape()[0].answer, 120);

    // Taking VAT out divides by one plus the rate: 120 / 1.2 is 100, whereas 120 less 20% would be
    // 96. New lines go to the front of the tape, so index 0 is the one just written.
    calc.setInput(QStringLiteral("120"));
    calc.applyVAT(false);
    EXPECT_EQ(calc.tape()[0].sum, QStringLiteral("120 \u2212 VAT 20%"));
    EXPECT_EQ(calc.input(), QStringLiteral("100"));

    calc.setVatRate(7.5);
    calc.setInput(QStringLiteral("107.5"));
    calc.applyVAT(false);
    EXPECT_EQ(calc.tape()[0].sum, QStringLiteral("107.5 \u2212 VAT 7.5%"));
    EXPECT_EQ(calc.input(), QStringLiteral("100"));

    calc.setInput(QStringLiteral("abc"));
    calc.applyVAT(true);
    // The three lines come from the three steps above; input without a value adds none.
    EXPECT_EQ(calc.tape().size(), 3);
}

TEST_F(CalculatorTest, TapeKeepsFiftyLinesAndSurvivesRestarts)
{
    {
        Calculator calc;
        // One sum more than the tape holds: the newest is in front, so "1+0.1" falls off the end
        // and "2+0.1" becomes the last line.
        for (int i = 1; i <= 51; ++i) {
            calc.setInput(QStringLiteral("%1+0.1").arg(i));
            calc.equals();
        }
        ASSERT_EQ(calc.tape().size(), Calculator::tapeLength);
        EXPECT_EQ(calc.tape().front().sum, QStringLiteral("51+0.1"));
        EXPECT_EQ(calc.tape().back().sum, QStringLiteral("2+0.1"));
        calc.setVatRate(7.5);
    }
    // A stored line is the sum, a tab and the answer as shortest number text, in tape order.
    const QStringList stored = *Defaults::suite().stringList(QStringLiteral("calculatorTape"));
    EXPECT_EQ(stored.front(), QStringLiteral("51+0.1\t51.1"));
    EXPECT_EQ(stored.back(), QStringLiteral("2+0.1\t2.1"));

    Calculator again;
    EXPECT_EQ(again.tape().size(), Calculator::tapeLength);
    EXPECT_EQ(again.tape().front().answer, 51.1);
    EXPECT_EQ(again.vatRate(), 7.5);

    // The id is copied out first because remove() changes the list it came from.
    const QUuid first = again.tape().front().id;
    again.remove(first);
    EXPECT_EQ(again.tape().size(), Calculator::tapeLength - 1);
    again.clearTape();
    // Clearing reaches the settings while the calculator is still alive, not only when it is
    // destroyed.
    EXPECT_EQ(Defaults::suite().stringList(QStringLiteral("calculatorTape")), QStringList{});
}

TEST_F(CalculatorTest, LoadingSkipsBadLinesAndKeepsLongTapes)
{
    // A line needs exactly one tab and an answer that reads as a number without stray spaces, so
    // the first four are skipped. The sum is not evaluated again, which is why "x" is kept. Two
    // good lines and the sixty below make 62: tapeLength does not shorten a tape on loading.
    QStringList stored = {QStringLiteral("no tab"), QStringLiteral("a\tb\tc"), QStringLiteral("1+1\tabc"),
                          QStringLiteral("1+1\t 2.0"), QStringLiteral("1/8\t0.125"), QStringLiteral("x\t2.5e-10")};
    for (int i = 0; i < 60; ++i)
        stored.append(QStringLiteral("1+1\t2.0"));
    Defaults::suite().setStringList(QStringLiteral("calculatorTape"), stored);
    Defaults::suite().setString(QStringLiteral("vatRate"), QStringLiteral("abc"));
    Calculator calc;
    ASSERT_EQ(calc.tape().size(), 62);
    EXPECT_EQ(calc.tape()[0].sum, QStringLiteral("1/8"));
    EXPECT_EQ(calc.tape()[0].answer, 0.125);
    EXPECT_EQ(calc.tape()[1].answer, 2.5e-10);
    // Ids are not part of the stored line, so loading has to give equal lines different ones, or
    // removing one could hit the other.
    EXPECT_NE(calc.tape()[2].id, calc.tape()[3].id);
    // A stored rate that is no number falls back to the default.
    EXPECT_EQ(calc.vatRate(), 20);
}

TEST_F(CalculatorTest, FormatsForEditingAndDisplay)
{
    // Ordinary values are rounded to ten decimals, so 0.1 + 0.2 reads 0.3. At 1e15 both texts
    // leave that form, the editing one for the shortest number text with its ".0" and the display
    // one for an exponent, while 123456789012345 is still written out.
    const struct
    {
        double value;
        const char *editing;
        const char *display;
    } cases[] = {
        {1234.5, "1234.5", "1,234.5"},
        {0.1 + 0.2, "0.3", "0.3"},
        {1.0 / 3, "0.3333333333", "0.3333333333"},
        {-42, "-42", "-42"},
        {1e-10, "1e-10", "1E-10"},
        {2.5e-10, "2.5e-10", "2.5E-10"},
        {1e15, "1000000000000000.0", "1E15"},
        {123456789012345.0, "123456789012345", "123,456,789,012,345"},
        {0, "0", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Calculator::formatAnswer(c.value), QString::fromLatin1(c.editing)) << c.editing;
        EXPECT_EQ(Calculator::displayText(c.value), QString::fromLatin1(c.display)) << c.display;
    }
    EXPECT_EQ(Calculator::rateText(7.5), QStringLiteral("7.5%"));
    EXPECT_EQ(Calculator::rateText(17), QStringLiteral("17%"));
}

} // namespace
