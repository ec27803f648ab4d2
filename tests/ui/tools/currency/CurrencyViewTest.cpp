/*
 * Exercises the currency converter against an HttpStub, from the fetched rates through the
 * conversion to the recorded history. SetUp directs both rate addresses to the stub, and show()
 * opens the view and waits for the refresh, so a test starts with known rates. The view and the
 * test share one CurrencyRates, which is why a choice made in the widgets can be read back from
 * from(), to() and history(). The test clock drives the pause after which a typed amount is
 * recorded.
 */
#include "ui/tools/currency/CurrencyView.h"

#include "look/Theme.h"
#include "tools/currency/CurrencyRates.h"
#include "tools/currency/CurrencySearch.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/PlainTextButton.h"
#include "ui/controls/ShrinkingText.h"
#include "ui/tools/currency/CurrencyPicker.h"
#include "ui/tools/currency/CurrencyPill.h"
#include "ui/tools/currency/CurrencySideCard.h"

#include "HttpStub.h"
#include "PageTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>

namespace {

// Each rate is the amount of that currency for one US dollar: at 0.5, 300 dollars are 150 euros,
// and one euro is 2 dollars. USD itself is not in the list.
const QByteArray kLive = R"({"data":{"rates":{"EUR":"0.5","GBP":"0.25","TRY":"30","BTC":"0.00001","JPY":"150"}}})";

class CurrencyViewTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The addresses and the stub's answer are in place before CurrencyRates exists, so no
        // fetch it makes can miss them.
        setLaunchArguments({QStringLiteral("-ratesLiveURL"), stub.origin(), QStringLiteral("-ratesDailyURL"),
                            stub.origin()});
        stub.answer(QStringLiteral("/v2/exchange-rates"), 200, kLive);
        rates = std::make_unique<CurrencyRates>();
    }
    void TearDown() override
    {
        view.reset();
        rates.reset();
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }

    CurrencyView &show(bool compact)
    {
        // The spy is connected before the view is made, so it is listening by the time the page
        // can set off a fetch.
        QSignalSpy fetched(rates.get(), &CurrencyRates::refreshed);
        view = std::make_unique<CurrencyView>(*rates, compact);
        EXPECT_TRUE(showPage(*view, compact ? QSize(300, 200) : QSize(700, 260)));
        // Waits in real time, for up to 10 seconds, because the answer comes over HTTP and doesn't
        // follow the test clock.
        EXPECT_TRUE(fetched.wait(10000));
        return *view;
    }

    void type(const QString &text)
    {
        // Selecting everything makes the first key replace the old amount; without it "30" typed
        // after "3" would read 330.
        view->amountField()->selectAll();
        QTest::keyClicks(view->amountField(), text);
    }

    HttpStub stub;
    std::unique_ptr<CurrencyRates> rates;
    std::unique_ptr<CurrencyView> view;
};

TEST_F(CurrencyViewTest, ConvertsAndRecordsOnceTypingSettles)
{
    show(false);
    EXPECT_EQ(view->resultText()->text(), QStringLiteral("\u20AC0.5"));
    clock.advance(2000);
    EXPECT_TRUE(rates->history().isEmpty()) << "what the page opened with is not recorded";
    // Each entry starts the pause anew. After the loop 1500 ms have passed since "3" was typed but
    // only 500 since "300", so nothing is recorded yet; another 1000 ms bring "300" alone into the
    // history.
    for (const char *typed : {"3", "30", "300"}) {
        type(QString::fromLatin1(typed));
        clock.advance(500);
    }
    EXPECT_TRUE(rates->history().isEmpty());
    clock.advance(1000);
    ASSERT_EQ(rates->history().size(), 1);
    EXPECT_EQ(rates->history()[0].typed, QStringLiteral("300"));
    // An amount that was recorded and has not changed since is not recorded a second time.
    clock.advance(5000);
    EXPECT_EQ(rates->history().size(), 1);
    EXPECT_EQ(view->resultText()->text(), QStringLiteral("\u20AC150"));

    type(QStringLiteral("abc"));
    EXPECT_EQ(view->resultText()->text(), QStringLiteral("Type an amount"));
    EXPECT_EQ(view->resultText()->color(), Theme::faintText());
    type(QStringLiteral("42"));
    view->hide();
    EXPECT_EQ(rates->history()[0].typed, QStringLiteral("42")) << "leaving records at once";
    // Hiding the page recorded 42 at once, so the pause still running for it must not record it
    // again: 300 and 42 make two entries.
    clock.advance(2000);
    EXPECT_EQ(rates->history().size(), 2);
}

TEST_F(CurrencyViewTest, SwapAndStatus)
{
    show(true);
    EXPECT_EQ(view->sideCard(), nullptr);
    EXPECT_TRUE(view->statusLabel()->text().startsWith(QStringLiteral("Live")));
    view->swapCurrencies();
    EXPECT_EQ(rates->from(), QStringLiteral("EUR"));
    EXPECT_EQ(view->fromPill()->code(), QStringLiteral("EUR"));
    // The amount stays 1 through the swap, and one euro at 0.5 per dollar comes to 2 dollars.
    EXPECT_EQ(view->resultText()->text(), QStringLiteral("$2"));
    view->swapCurrencies();
    EXPECT_EQ(rates->to(), QStringLiteral("EUR"));
    EXPECT_EQ(view->amount(), QStringLiteral("1"));
    EXPECT_EQ(view->fromPill()->toolTip(), QStringLiteral("US Dollar"));
}

TEST_F(CurrencyViewTest, PickerKeysSearchAndChoose)
{
    // Turkish is included so that the search for "lirasi" below can find TRY by its Turkish name.
    CurrencySearch::setPreferredLanguagesForTesting({QStringLiteral("en"), QStringLiteral("tr")});
    show(false);
    QTest::mouseClick(view->toPill(), Qt::LeftButton);
    CurrencyPicker *picker = view->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sectionTitles(), QStringList{QStringLiteral("Most used")}) << "only codes with rates, USD always";
    // The five codes in kLive plus USD. The highlight starts at index 1, the EUR currently chosen
    // as target.
    EXPECT_EQ(picker->visibleCodes(), (QStringList{"USD", "EUR", "TRY", "GBP", "JPY", "BTC"}));
    EXPECT_EQ(picker->highlighted(), 1) << "the selection is highlighted";
    QLineEdit *search = picker->searchField();
    QTest::keyClick(search, Qt::Key_Up);
    // The first Up goes from 1 to 0 and the second has nowhere to go: the highlight stays at the
    // top and doesn't wrap round.
    QTest::keyClick(search, Qt::Key_Up);
    EXPECT_EQ(picker->highlighted(), 0);
    QTest::keyClicks(search, QStringLiteral("  lirasi "));
    EXPECT_EQ(picker->visibleCodes(), QStringList{QStringLiteral("TRY")});
    // keyClicks adds to the text already in the field, so each new search starts by clearing it.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("zzz"));
    EXPECT_TRUE(picker->emptyLabel()->isVisible());
    EXPECT_EQ(picker->emptyLabel()->text(), QStringLiteral("No currency called \u201Czzz\u201D."));
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_NE(view->picker(), nullptr) << "Return with no result does nothing";
    search->clear();
    QTest::keyClicks(search, QStringLiteral("gb"));
    QTest::keyClick(search, Qt::Key_Return);
    // The picker is checked only after pending events have run, since it need not be gone the
    // moment Return is handled.
    settle();
    EXPECT_EQ(view->picker(), nullptr);
    EXPECT_EQ(rates->to(), QStringLiteral("GBP"));

    QTest::mouseClick(view->fromPill(), Qt::LeftButton);
    QTest::keyClick(view->picker()->searchField(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(view->picker(), nullptr);
    EXPECT_EQ(rates->from(), QStringLiteral("USD"));
}

TEST_F(CurrencyViewTest, SideCardGlanceAndHistory)
{
    show(false);
    CurrencySideCard *side = view->sideCard();
    ASSERT_NE(side, nullptr);
    ASSERT_EQ(side->rows().size(), 5);
    EXPECT_EQ(side->rows()[0]->objectName(), QStringLiteral("pairRow-USD/EUR"));
    EXPECT_FALSE(side->copyButton()->isVisible());
    // An amount other than 1, so that the reset to 1 by the click on a pair shows.
    type(QStringLiteral("250"));
    QTest::mouseClick(side->rows()[2], Qt::LeftButton); // BTC/USD
    EXPECT_EQ(view->amount(), QStringLiteral("1"));
    EXPECT_EQ(rates->from(), QStringLiteral("BTC"));

    // The click left BTC as the source, so the pair is set back before an entry is recorded for
    // it. The clock has not moved since 250 was typed, so that amount is not in the history and a
    // single row is expected.
    rates->setFrom(QStringLiteral("USD"));
    rates->setTo(QStringLiteral("EUR"));
    // Not in the US form the default locale would write, so a reformatted amount would differ from
    // the text expected back below.
    rates->record(QStringLiteral("1.234,5"));
    side->setShowsHistory(true);
    settle();
    ASSERT_EQ(side->rows().size(), 1);
    EXPECT_TRUE(side->copyButton()->isVisible());
    type(QStringLiteral("9"));
    QTest::mouseClick(side->rows()[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(view->amount(), QStringLiteral("1.234,5")) << "the typed text comes back as typed";
    auto *remove = side->rows()[0]->findChild<QWidget *>(QStringLiteral("historyRemove"));
    // The remove button exists all along but shows only under the pointer, so the hover comes
    // first.
    hover(side->rows()[0]);
    ASSERT_TRUE(remove->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    EXPECT_TRUE(rates->history().isEmpty());
    // With the last entry gone the empty text takes over and Clear, having nothing left to clear,
    // is hidden.
    EXPECT_TRUE(side->emptyLabel()->isVisible());
    EXPECT_FALSE(side->clearButton()->isVisible());
}

} // namespace
