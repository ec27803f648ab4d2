/*
 * Drives a CalculatorView with simulated clicks and key presses and checks the outcome both in the
 * widgets and in the Calculator behind them. The fixture owns the two objects, and each test calls
 * show() to build the view, in page or compact form, on the shared calculator, so a change made on
 * one side can be read from the other. show() has to come before press() and rows(), since both
 * dereference the view. Expected texts such as "1,234.5" rest on the US English default locale
 * that SetUp installs.
 */
#include "ui/tools/calculator/CalculatorView.h"

#include "tools/calculator/Calculator.h"
#include "look/Theme.h"
#include "ui/controls/HintText.h"
#include "ui/controls/ShrinkingText.h"
#include "ui/controls/SymbolButton.h"
#include "ui/tools/calculator/CalculatorHistory.h"
#include "ui/tools/calculator/CalculatorKey.h"
#include "ui/tools/calculator/TapeRow.h"
#include "ui/tools/calculator/VatPill.h"

#include "PageTestSupport.h"
#include "Rendering.h"

#include <QClipboard>
#include <QLineEdit>
#include <QLocale>

namespace {

class CalculatorViewTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Set before the calculator and any view exist, so the grouping comma and decimal point in
        // the expected texts don't depend on the machine's own locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        calculator = std::make_unique<Calculator>();
    }
    void TearDown() override
    {
        // The view was built on *calculator, so it has to go first; the default locale is put back
        // only once neither object is left.
        view.reset();
        calculator.reset();
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }

    CalculatorView &show(bool compact)
    {
        view = std::make_unique<CalculatorView>(*calculator, compact);
        // EXPECT and not ASSERT: ASSERT leaves by a bare return, which can't compile in a function
        // that returns a reference.
        EXPECT_TRUE(showPage(*view, compact ? QSize(300, 260) : QSize(680, 300)));
        return *view;
    }

    void press(const QString &key)
    {
        CalculatorKey *k = view->key(key);
        // A missing key ends press() before the click would dereference null, but the calling test
        // runs on after the failure.
        ASSERT_NE(k, nullptr) << key.toStdString();
        QTest::mouseClick(k, Qt::LeftButton);
    }

    // Looked up afresh on each call, so rows added or removed since the last call are taken into
    // account. The tape test counts on index 0 being the newest sum.
    QList<TapeRow *> rows() const { return view->findChildren<TapeRow *>(QStringLiteral("tapeRow")); }

    std::unique_ptr<Calculator> calculator;
    std::unique_ptr<CalculatorView> view;
};

TEST_F(CalculatorViewTest, KeysBuildASumAndEqualsWritesTheTape)
{
    show(false);
    for (const char *key : {"7", "plus", "8", "equal"})
        press(QString::fromLatin1(key));
    // The equals key replaces the input 7+8 with its answer 15, while the tape keeps the sum as it
    // was typed.
    EXPECT_EQ(calculator->input(), QStringLiteral("15"));
    ASSERT_EQ(calculator->tape().size(), 1);
    EXPECT_EQ(calculator->tape()[0].sum, QStringLiteral("7+8"));
    EXPECT_TRUE(view->field()->hasFocus()) << "typing goes on after a key";
    // The input still holds the answer 15 here, so appending would give 157.
    press(QStringLiteral("7"));
    EXPECT_EQ(calculator->input(), QStringLiteral("7")) << "a digit after = starts anew";
    press(QStringLiteral("AC"));
    EXPECT_EQ(calculator->input(), QString());
    EXPECT_EQ(calculator->tape().size(), 1) << "AC keeps the tape";
    EXPECT_EQ(view->key(QStringLiteral("."))->text(), QStringLiteral("."));
}

// The hint of the empty field shows on the black card in the tertiary text colour (white at
// 0.28 is grey 71 on black), on the page and in the Home block alike.
TEST_F(CalculatorViewTest, TheEmptyFieldsHintIsDrawnInTheTertiaryColour)
{
    const int tertiary = qRound(255 * Theme::tertiaryText().alphaF());
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "Home block" : "page");
        // The calculator outlives each pass, so the "1" typed in the first one has to be emptied
        // out or the second view would open with text and no hint.
        calculator->setInput(QString());
        show(compact);
        auto *hint = view->field()->findChild<HintText *>();
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->text(), "Type a sum");
        // With a tertiary value of 71 this accepts 65 to 77, so neither a black hint nor a fully
        // white one passes.
        EXPECT_NEAR(brightestGrey(renderWidget(*hint)), tertiary, 6);
        QTest::keyClicks(view->field(), "1");
        EXPECT_FALSE(hint->isVisible()) << "typed text takes its place";
        // show() builds the new view before its assignment destroys the old one; resetting here
        // keeps two views from being on the calculator at the same time.
        view.reset();
    }
}

TEST_F(CalculatorViewTest, ReturnAndTypedEqualsBothWriteTheLine)
{
    show(false);
    for (const char *typed : {"12*3", "12*3="}) {
        // The first pass leaves its answer 36 behind, and keyClicks adds to what is there, so both
        // field and input start each pass empty.
        view->field()->clear();
        calculator->setInput(QString());
        QTest::keyClicks(view->field(), QString::fromLatin1(typed));
        // In the second case the typed = has to do the work alone, so Return is pressed only for
        // the text without it.
        if (!QByteArray(typed).endsWith('='))
            QTest::keyClick(view->field(), Qt::Key_Return);
        EXPECT_EQ(calculator->input(), QStringLiteral("36")) << typed;
        EXPECT_EQ(calculator->tape().front().sum, QStringLiteral("12*3")) << typed;
        EXPECT_EQ(view->field()->text(), QStringLiteral("36"));
    }
    // Both lines read 12*3, so the check of front() could pass on the first line alone. The count
    // of 2 shows that the second way wrote a line of its own and that equal sums are not merged.
    EXPECT_EQ(calculator->tape().size(), 2);
    QTest::keyClick(view->field(), Qt::Key_Escape);
    EXPECT_EQ(calculator->input(), QString());
}

TEST_F(CalculatorViewTest, AnswerLineShowsValuePlaceholderAndCopies)
{
    show(false);
    // One flag decides colour, tooltip and whether the VAT pill is enabled: an empty input shows a
    // faint 0 and the unfinished "2+" an ellipsis, and neither counts as a value. The case with
    // 1234.5 must stay last, because the copy step after the loop clicks the answer it leaves.
    const struct
    {
        const char *input;
        const char *shown;
        bool value;
    } cases[] = {{"", "0", false}, {"2+", "\u2026", false}, {"2+2", "4", true}, {"1234.5", "1,234.5", true}};
    auto *vat = child<VatPill>(view.get(), "addVat");
    for (const auto &c : cases) {
        calculator->setInput(QString::fromUtf8(c.input));
        EXPECT_EQ(view->answerLine()->text(), QString::fromUtf8(c.shown)) << c.input;
        EXPECT_EQ(view->answerLine()->color(), c.value ? Theme::text() : Theme::faintText()) << c.input;
        EXPECT_EQ(view->answerLine()->toolTip(), c.value ? QStringLiteral("Copy") : QString()) << c.input;
        EXPECT_EQ(vat->isEnabled(), c.value) << c.input;
    }
    QTest::mouseClick(view->answerLine(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,234.5"));
    EXPECT_EQ(view->answerLine()->text(), QStringLiteral("Copied"));
    // The "Copied" text lasts for copiedMs on the test clock, so moving that clock brings the
    // answer back without a real wait.
    clock.advance(CalculatorView::copiedMs);
    EXPECT_EQ(view->answerLine()->text(), QStringLiteral("1,234.5"));

    calculator->setInput(QStringLiteral("abc"));
    // The clipboard still holds 1,234.5 from the click above; a different text makes an unwanted
    // write show up.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(view->answerLine(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "no value, no copy";
}

TEST_F(CalculatorViewTest, TapeRowsUseTheAnswerAndRemoveUnderThePointer)
{
    show(false);
    for (const char *sum : {"1+1", "2*3"}) {
        calculator->setInput(QString::fromLatin1(sum));
        calculator->equals();
    }
    settle();
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->sumText(), QStringLiteral("2*3 ="));
    EXPECT_EQ(rows()[0]->answerText(), QStringLiteral("6"));
    // Emptied so that the 2 expected below can only come from the clicked row.
    calculator->setInput(QString());
    // Row 1 is the older sum 1+1. The click lands 10 px inside its right edge and puts the answer
    // 2, not the sum, into the input.
    QTest::mouseClick(rows()[1], Qt::LeftButton, {}, QPoint(rows()[1]->width() - 10, 12));
    EXPECT_EQ(calculator->input(), QStringLiteral("2"));

    TapeRow *first = rows()[0];
    EXPECT_FALSE(first->removeButton()->isVisible());
    // The remove button shows only while the pointer is on the row, so the hover has to come
    // before the click.
    hover(first);
    ASSERT_TRUE(first->removeButton()->isVisible());
    QTest::mouseClick(first->removeButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(calculator->tape().size(), 1);
    EXPECT_EQ(calculator->tape()[0].sum, QStringLiteral("1+1"));
    calculator->clearTape();
    settle();
    EXPECT_TRUE(child(view.get(), "tapeEmpty")->isVisible());
    EXPECT_FALSE(child(view.get(), "tapeClear")->isVisible());
}

TEST_F(CalculatorViewTest, CompactFormHasNoVatRowNorHistory)
{
    show(true);
    EXPECT_EQ(view->findChild<VatPill *>(QStringLiteral("addVat")), nullptr);
    EXPECT_EQ(view->findChild<CalculatorHistory *>(), nullptr);
    for (CalculatorKey *key : view->findChildren<CalculatorKey *>()) {
        EXPECT_LE(key->height(), 34);
        EXPECT_EQ(key->radius(), 9);
    }
    press(QStringLiteral("9"));
    EXPECT_EQ(calculator->input(), QStringLiteral("9"));
}

TEST_F(CalculatorViewTest, HistoryFitsWholeRowsAndTheRateMenuTicksTheStoredRate)
{
    // The height given is not simply a maximum: 100 is cut down to 99, but 20 is raised to 24.
    EXPECT_EQ(CalculatorHistory::listHeight(100), 99);
    EXPECT_EQ(CalculatorHistory::listHeight(20), 24);
    // 17 is not among the 13 rates on offer, so the pill shows 17% while no menu entry is ticked.
    calculator->setVatRate(17);
    show(false);
    EXPECT_EQ(child<VatPill>(view.get(), "vatRate")->title(), QStringLiteral("17%"));
    auto entries = view->rateMenuEntries();
    ASSERT_EQ(entries.size(), 13);
    for (const auto &entry : entries)
        EXPECT_FALSE(entry.checked) << entry.title.toStdString();
    entries[9].handler(); // 20%
    EXPECT_EQ(calculator->vatRate(), 20);
    // The list fetched earlier keeps the ticks from before the choice, so the menu is asked for
    // again.
    EXPECT_TRUE(view->rateMenuEntries()[9].checked);
    EXPECT_EQ(child<VatPill>(view.get(), "vatRate")->title(), QStringLiteral("20%"));
    EXPECT_EQ(child(view.get(), "calculatorDisplayCard")->width(), 270);
}

} // namespace
