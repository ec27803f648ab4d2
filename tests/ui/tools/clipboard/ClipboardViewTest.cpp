/*
 * Follows copied text from the pasteboard to the row that shows it, and back again when a row is
 * clicked. Text enters through a FakePasteboard, a ClipboardHistory turns it into items, and a
 * ClipboardView built on that history lists them. When the history or the search changes under an
 * open view, the tests call settle() before they read the rows. A second fixture builds an
 * AppModel and checks that the tab gets the full form of the view and the Home block the compact
 * one.
 */
#include "tools/clipboard/ClipboardHistory.h"
#include "ui/TabPages.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/tools/clipboard/ClipRow.h"
#include "ui/tools/clipboard/ClipboardView.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HintText.h"
#include "look/Theme.h"

#include "AppModelFixture.h"
#include "FakePasteboard.h"
#include "HomeWidgetSupport.h"
#include "Rendering.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class ClipboardViewTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // dataDir() belongs to the base fixture, so the base SetUp has to run first; for the same
        // reason TearDown drops the history before it calls the base.
        history = std::make_unique<ClipboardHistory>(SaveContext::command(), pasteboard, nullptr, dataDir());
        history->start();
    }

    void TearDown() override
    {
        history.reset();
        DataFolderTest::TearDown();
    }

    // Builds an item by hand, without the pasteboard or the history, for tests of the pure
    // ordering and search. Without a name the optional stays empty, which is not the same as
    // holding an empty string.
    ClipItem clip(const char *text, bool pinned = false, const char *name = nullptr)
    {
        return ClipItem{QUuid::createUuid(), QString::fromUtf8(text), clock.now(), {}, pinned,
                        name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt};
    }

    // Reads the text each row displays, from top to bottom, which can differ from the item's own
    // text: a line break is shown as a sign.
    static QStringList previews(const ClipboardView &view)
    {
        QStringList out;
        for (ClipRow *row : view.rows())
            out.append(row->findChild<ClampedText *>("clipPreview")->text());
        return out;
    }

    // Declared before the history that is built on it, so it is also destroyed after it.
    FakePasteboard pasteboard;
    std::unique_ptr<ClipboardHistory> history;
};

TEST_F(ClipboardViewTest, ShowsPinnedFirstAndSearchesTextsAndNames)
{
    // Pinned and unpinned clips are mixed on purpose: the result must put the pinned ones first
    // and keep the given order within each group, so p1, DE00 1234, p3 come before u1, u2.
    const QList<ClipItem> items{clip("u1"), clip("p1", true), clip("DE00 1234", true, "IBAN"), clip("u2"),
                                clip("p3", true)};
    struct Case
    {
        QString search;
        QStringList texts;
    };
    // A search of blanks alone counts as no search. "iban" finds DE00 1234 through its name and in
    // spite of the case, and " U2 " is trimmed before it is compared.
    const QList<Case> cases{
        {"", {"p1", "DE00 1234", "p3", "u1", "u2"}},
        {"   \t", {"p1", "DE00 1234", "p3", "u1", "u2"}},
        {"iban", {"DE00 1234"}},
        {" U2 ", {"u2"}},
        {"zzz", {}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const ClipItem &item : ClipboardView::shown(items, c.search))
            got.append(item.text);
        EXPECT_EQ(got, c.texts) << c.search.toStdString();
    }
}

TEST_F(ClipboardViewTest, EmptyTextsAndTheClearButton)
{
    ClipboardView view(*history, false);
    showAt(view, {560, 260});
    EXPECT_EQ(child<QLabel>(&view, "clipEmpty")->text(), "What you copy shows up here, to copy again with one click.");
    EXPECT_FALSE(child(&view, "clipClear")->isVisible());

    pasteboard.copy(QStringLiteral("first\nsecond"));
    settle();
    ASSERT_EQ(view.rows().size(), 1);
    // The line break becomes a return sign with a space on either side, so two copied lines read
    // as one.
    EXPECT_EQ(previews(view), QStringList{"first \u23CE second"});
    EXPECT_TRUE(child(&view, "clipClear")->isVisible());

    view.setSearch(QStringLiteral("nope"));
    settle();
    EXPECT_EQ(child<QLabel>(&view, "clipEmpty")->text(), "Nothing matches");
    EXPECT_TRUE(child(&view, "clipClear")->isVisible()) << "the search does not hide Clear";

    // This pins the only clip. Clear then hides, although the history still holds an item.
    history->togglePin(history->items().first().id);
    settle();
    EXPECT_FALSE(child(&view, "clipClear")->isVisible());
}

TEST_F(ClipboardViewTest, RowClickCopiesAndFlashesAndToolsAddAClip)
{
    pasteboard.copy(QStringLiteral("abc"));
    pasteboard.copy(QStringLiteral("xyz"));
    ClipboardView view(*history, false);
    showAt(view, {560, 260});
    ASSERT_EQ(view.rows().size(), 2);
    // The newest clip comes first, so "abc", copied before "xyz", is last. The pointer is used
    // through the whole test, which therefore needs the view to move this row and not replace it
    // when the order changes.
    ClipRow *abc = view.rows().last();

    QTest::mouseClick(abc, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    settle();
    EXPECT_EQ(pasteboard.writes, QStringList{"abc"});
    EXPECT_EQ(view.rows().first(), abc) << "the same row, moved to the top";
    EXPECT_TRUE(abc->isCopied());
    EXPECT_TRUE(child(abc, "clipCopied")->isVisible());
    // The flash ends by the test clock after copiedMs, so the next flash checked below must come
    // from the tool.
    clock.advance(ClipRow::copiedMs);
    EXPECT_FALSE(abc->isCopied());

    abc->runTool(QStringLiteral("UPPERCASE"));
    settle();
    EXPECT_EQ(pasteboard.writes.last(), QStringLiteral("ABC"));
    EXPECT_EQ(history->items().first().text, QStringLiteral("ABC"));
    // The tool leaves its source alone and adds the result as a clip of its own: abc and xyz plus
    // ABC make 3. The flash still appears on the row that ran the tool, not on the new one.
    EXPECT_EQ(history->items().size(), 3);
    EXPECT_TRUE(abc->isCopied());
}

TEST_F(ClipboardViewTest, NamingSavesTrimmedAndClicksWaitWhileNaming)
{
    pasteboard.copy(QStringLiteral("DE00 1234"));
    ClipboardView view(*history, false);
    showAt(view, {560, 260});
    ClipRow *row = view.rows().first();
    row->openNameField();
    EXPECT_TRUE(child(row, "clipNameField")->isVisible());
    EXPECT_TRUE(child(row, "clipSave")->isVisible());
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(pasteboard.writes.isEmpty()) << "a click while naming does nothing";

    auto *field = child<QLineEdit>(row, "clipNameField");
    field->setText(QStringLiteral(" IBAN "));
    // Escape drops the typed text, so the clip still has no name at all.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(row->isNaming());
    EXPECT_FALSE(history->items().first().name.has_value());

    row->openNameField();
    // The field is looked up again, so the test doesn't rely on the earlier one having outlived
    // the Escape.
    child<QLineEdit>(row, "clipNameField")->setText(QStringLiteral(" IBAN "));
    QTest::keyClick(child<QLineEdit>(row, "clipNameField"), Qt::Key_Return);
    settle();
    EXPECT_EQ(history->items().first().name, QStringLiteral("IBAN"));
    // Saving a name does more than store it: the clip is pinned too, and its preview goes down to
    // one line, where an unnamed clip in the full form has two.
    EXPECT_TRUE(history->items().first().isPinned);
    EXPECT_EQ(child<ElidedLabel>(row, "clipName")->text(), "IBAN");
    EXPECT_EQ(child<ClampedText>(row, "clipPreview")->maxLines(), 1);
}

TEST_F(ClipboardViewTest, TheNameFieldsHintIsDrawnInTheTertiaryColour)
{
    pasteboard.copy(QStringLiteral("DE00 1234"));
    ClipboardView view(*history, false);
    showAt(view, {560, 260});
    ClipRow *row = view.rows().first();
    row->openNameField();
    // The hint is a child of the name field, so the field has to be open before it can be found
    // and seen.
    auto *hint = child<QLineEdit>(row, "clipNameField")->findChild<HintText *>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Name it: IBAN, Rejection email…");
    // White at 0.28 on the black card: grey 71, not the black of the card.
    EXPECT_NEAR(brightestGrey(renderWidget(*hint)), qRound(255 * Theme::tertiaryText().alphaF()), 6);
}

TEST_F(ClipboardViewTest, CompactFormHasTheTitleOneLineAndFewerActions)
{
    pasteboard.copy(QStringLiteral("a long text"));
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        // A local of the loop body, so the full view is gone before the compact one is built on
        // the same history.
        ClipboardView view(*history, compact);
        showAt(view, {560, 260});
        // Comparing presence with the flag checks both directions: the search field must exist in
        // the full form and be absent in the compact one, and the title the other way round.
        EXPECT_EQ(view.findChild<QLineEdit *>("clipSearch") != nullptr, !compact);
        EXPECT_EQ(view.findChild<QLabel *>("clipTitle") != nullptr, compact);
        ClipRow *row = view.rows().first();
        QTest::mouseMove(row, row->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(row->isHovering());
        EXPECT_TRUE(child(row, "clipPin")->isVisible());
        EXPECT_TRUE(child(row, "clipForget")->isVisible());
        EXPECT_EQ(row->findChild<QWidget *>("clipTools") != nullptr, !compact);
        // The age is hidden while the pointer is on the row, at the same time as the pin and
        // forget buttons show.
        EXPECT_FALSE(child(row, "clipAge")->isVisible());
        EXPECT_EQ(child<ClampedText>(row, "clipPreview")->maxLines(), compact ? 1 : 2);
    }
}

// Kept apart from ClipboardViewTest because these checks need a whole AppModel and not a history
// alone.
class ClipboardPagesTest : public AppModelTest
{
};

TEST_F(ClipboardPagesTest, TheTabAndTheHomeBlockShowTheModelsHistory)
{
    makeModel();
    QWidget *tab = makeTabPage(NotchTab::clipboard, *model);
    // makeTabPage hands back a plain pointer; this owner deletes the page when the test ends, also
    // when an ASSERT leaves early.
    std::unique_ptr<QWidget> owner(tab);
    EXPECT_TRUE(hasTabPage(NotchTab::clipboard));
    auto *full = qobject_cast<ClipboardView *>(tab);
    ASSERT_NE(full, nullptr);
    // Only the full form has a search field and only the compact one a title, so each lookup tells
    // which form was built.
    EXPECT_NE(full->findChild<QLineEdit *>("clipSearch"), nullptr);

    HomeBlockView block(HomeBlock::clipboard, *model, {});
    EXPECT_TRUE(hasHomeCard(HomeBlock::clipboard));
    auto *compact = qobject_cast<ClipboardView *>(block.card());
    ASSERT_NE(compact, nullptr);
    EXPECT_NE(compact->findChild<QLabel *>("clipTitle"), nullptr);
}

} // namespace
