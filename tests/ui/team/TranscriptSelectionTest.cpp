// Selecting text in the painted transcript with the mouse and copying it, driven by the same
// press, move, release, double-click and key events a person's hands give.
#include "TranscriptFixture.h"

#include "ui/team/rows/RowLayout.h"

#include "FakeFileReveal.h"
#include "FakeUrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The picture checks look for this colour, so nothing else drawn in a bubble may come near it.
const QColor kHighlight(255, 0, 200);
// Laid out as three documents: "Two parts:", "make -j8" and "and more words.". The fence and the
// asterisks are in the stored text but not in the shown one, so a test can tell a copied selection
// from a copied message.
const QString kReply = QStringLiteral("Two parts:\n```sh\nmake -j8\n```\nand *more* words.");

class TranscriptSelectionTest : public TranscriptTest
{
protected:
    void SetUp() override
    {
        TranscriptTest::SetUp();
        // A marker: a test that still finds "before" knows that nothing was copied. The clipboard
        // belongs to the whole process, so it is set again for every test.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        // The view in this window was built on the chat, so it must go before the base class
        // destroys the chat.
        window.reset();
        TranscriptTest::TearDown();
    }

    // The transcript in a window with a text field below it, a highlight easy to find in pictures.
    Bubbles &open()
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // The layout gives the view and the field to the window as children, so the window deletes
        // them and the plain pointers here own nothing.
        view = new Bubbles(*chat, false);
        view->setOpeners(&opener, &reveal);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Highlight, kHighlight);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        view->setPalette(palette);
        field = new QLineEdit;
        layout->addWidget(view, 1);
        layout->addWidget(field);
        window->resize(900, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Key events and the focus checks need an active window, not only a visible one.
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
        // The tests read row rectangles and line layouts straight after this, to work out where to
        // press.
        view->layoutAll();
        return *view;
    }

    int rowOf(const QUuid &id) const { return rowIn(*view, id); }

    // A question of the person's and a reply in words and code, open: their rows.
    std::pair<int, int> openQuestionAndReply(const QString &question)
    {
        const ChatMessage mine = person(question);
        const ChatMessage answer = reply("claude", kReply);
        store({mine, answer});
        open();
        return {rowOf(mine.id), rowOf(answer.id)};
    }

    // Where the caret before character `pos` of a row's selectable document `doc` is drawn, in
    // the viewport, halfway down its line: read from the document's own line layout.
    QPoint at(int row, int doc, int pos) const
    {
        // Three offsets are added up below: the row in the viewport, the document in the row, and
        // the point in the document.
        const QList<RowLayout::PlacedDocument> docs = view->rowLayout(row)->selectableDocuments();
        EXPECT_LT(doc, docs.size());
        const RowLayout::PlacedDocument &placed = docs.at(doc);
        const QTextBlock block = placed.doc->findBlock(pos);
        const QTextLayout *layout = block.layout();
        // `pos` counts from the start of the document, a text layout from the start of its block.
        // In a block that starts at 22, position 25 is 3 for its layout.
        const QTextLine line = layout->lineForTextPosition(pos - block.position());
        const QPointF inDoc = layout->position() + QPointF(line.cursorToX(pos - block.position()), line.y() + line.height() / 2);
        return (view->rowRect(row).topLeft() + placed.rect.topLeft() + inDoc).toPoint();
    }

    // Where a word starts in a document's text.
    int indexIn(int row, int doc, const QString &word) const
    {
        // Plain text has one character for each position in the document, a line break between two
        // blocks included, so the index can go to `at` as it is.
        const int i = int(view->rowLayout(row)->selectableDocuments().at(doc).doc->toPlainText().indexOf(word));
        EXPECT_GE(i, 0) << word.toStdString();
        return i;
    }

    // The pointer passes the halfway point with the button held, so the view gets a move before
    // the one that reaches the end. Both points are in viewport coordinates, and `to` may lie
    // outside the bubble.
    void drag(const QPoint &from, const QPoint &to)
    {
        QWidget *v = view->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        QTest::mouseMove(v, (from + to) / 2);
        QTest::mouseMove(v, to);
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    }

    // Press, release, then the second press as Qt gives it: a double click, and its release.
    void doubleClick(const QPoint &point)
    {
        QWidget *v = view->viewport();
        // This is a whole click of its own, so a link under the point is opened by it before the
        // double click selects anything.
        QTest::mouseClick(v, Qt::LeftButton, {}, point);
        QTest::mouseDClick(v, Qt::LeftButton, {}, point);
        QTest::mouseRelease(v, Qt::LeftButton, {}, point);
    }

    void click(const QPoint &point) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point); }

    void copyKeys() { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); }

    void triggerCopy(int row)
    {
        // The menu is deleted here once its action has run. A missing menu or entry fails the test
        // but returns only from this helper; the caller goes on.
        std::unique_ptr<QMenu> menu(view->menuFor(row));
        ASSERT_TRUE(menu);
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Copy"))
                return a->trigger();
        FAIL() << "no Copy";
    }

    // How many pixels of the viewport's area are drawn in the highlight colour.
    int highlighted(const QRect &area) const
    {
        // The fixed format makes every pixel comparable, whatever the screen's own format is.
        const QImage image = view->viewport()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Each channel may be off by up to 11: (250, 5, 205) counts, (255, 20, 200) does
                // not. Blended pixels at the edges of letters can fall outside, so the tests
                // compare the count with loose bounds, or with zero.
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - kHighlight.red()) < 12 && c.green() < 12 && std::abs(c.blue() - kHighlight.blue()) < 12;
            }
        return count;
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    // The view gets the addresses of these two, so they are declared before the window and outlive
    // it.
    FakeUrlOpener opener;
    FakeFileReveal reveal;
    std::unique_ptr<QWidget> window;
    // Set by open, and valid only as long as that window lives.
    Bubbles *view = nullptr;
    QLineEdit *field = nullptr;
};

TEST_F(TranscriptSelectionTest, ADragSelectsWithinOneBubbleAcrossItsParagraphsAndCode)
{
    const ChatMessage question = person("Look at this please");
    const ChatMessage answer = reply("claude", kReply);
    store({question, answer, person("after that")});
    Bubbles &b = open();
    const int q = rowOf(question.id), a = rowOf(answer.id);
    ASSERT_EQ(b.rowLayout(a)->selectableDocuments().size(), 3) << "words, code, words";

    const struct
    {
        const char *what;
        int row;
        // Positions are places for the caret, so the end is not included: 5 to 12 in "Look at this
        // please" is "at this". In the reply, 4 skips "Two " and 3 in the last document ends after
        // "and".
        int fromDoc, fromPos, toDoc, toPos;
        QString selected;
    } cases[] = {
        {"within the person's words", q, 0, 5, 0, 12, "at this"},
        {"from words through the code into the words after it", a, 0, 4, 2, 3, "parts:\nmake -j8\nand"},
        {"backwards", a, 2, 3, 0, 4, "parts:\nmake -j8\nand"},
        {"inside the code block", a, 1, 0, 1, 4, "make"},
        {"from the code's end to the words after it", a, 1, 8, 2, 3, "and"},
    };
    // Each drag starts while the last selection still stands, so a press must replace it. Parts
    // from different documents are joined by one line break, but a part with no characters adds
    // none: from 8, the end of "make -j8", the result is just "and".
    for (const auto &c : cases) {
        drag(at(c.row, c.fromDoc, c.fromPos), at(c.row, c.toDoc, c.toPos));
        EXPECT_EQ(b.selectedText(), c.selected) << c.what;
        EXPECT_EQ(b.selectedMessage(), b.rowMessage(c.row)) << c.what;
    }

    // Dragged on past the bubble, over the next message, the selection ends with the bubble.
    drag(at(a, 0, 4), b.spot(a + 1, "bubble").center());
    // Below the last document counts as its end. The asterisks around "more" are not in the shown
    // text, so they are not selected either.
    EXPECT_EQ(b.selectedText(), "parts:\nmake -j8\nand more words.");
    EXPECT_EQ(b.selectedMessage(), answer.id);
    // The person's row lies above the reply, so its top edge is a point well outside the reply's
    // bubble.
    drag(at(a, 2, 3), QPoint(b.spot(a, "bubble").center().x(), b.rowRect(q).top()));
    EXPECT_EQ(b.selectedText(), "Two parts:\nmake -j8\nand") << "up past its top: from the bubble's start";
}

TEST_F(TranscriptSelectionTest, ADoubleClickTakesAWordAndATripleClickAParagraph)
{
    // Notes and error lines have the same role here; only isNote tells them apart, and it decides
    // whether the row has text to select.
    ChatMessage note = ChatMessage::make(ChatRole::error, "Claude is taking over");
    note.isNote = true;
    const ChatMessage error = ChatMessage::make(ChatRole::error, "Codex stopped: connection reset");
    const ChatMessage answer = reply("codex", "First paragraph here.\n\nSecond paragraph there.\n```\nrm -rf build\n```");
    store({answer, error, note});
    Bubbles &b = open();
    const int a = rowOf(answer.id), e = rowOf(error.id), n = rowOf(note.id);

    // The first paragraph also has the word "paragraph", so the search takes the next word along
    // to land in the second. Adding 3 puts the pointer inside the word rather than at its edge.
    const int second = indexIn(a, 0, "paragraph there");
    doubleClick(at(a, 0, second + 3));
    EXPECT_EQ(b.selectedText(), "paragraph");
    // The third press right after, where the double click was.
    QTest::mouseClick(b.viewport(), Qt::LeftButton, {}, at(a, 0, second + 3));
    EXPECT_EQ(b.selectedText(), "Second paragraph there.");
    // A press after that starts afresh.
    click(at(a, 0, second + 3));
    EXPECT_EQ(b.selectedText(), "");
    // The message stays chosen though no text is: a copy without a selection needs to know which
    // message was pressed.
    EXPECT_EQ(b.selectedMessage(), answer.id);

    // In "rm -rf build" position 5 is between the r and the f. The dash is not part of the word.
    doubleClick(at(a, 1, 5));
    EXPECT_EQ(b.selectedText(), "rf") << "a word of the code block";
    doubleClick(at(a, 0, 2));
    QTest::mouseClick(b.viewport(), Qt::LeftButton, {}, at(a, 0, 2));
    EXPECT_EQ(b.selectedText(), "First paragraph here.");

    // Error lines can be selected, notes cannot.
    doubleClick(at(e, 0, indexIn(e, 0, "connection") + 2));
    EXPECT_EQ(b.selectedText(), "connection");
    EXPECT_EQ(b.selectedMessage(), error.id);
    EXPECT_TRUE(b.rowLayout(n)->selectableDocuments().isEmpty());
    // A note has no document for `at` to aim at, so the middle of its row is used. The double
    // click also has to clear the selection left in the error line.
    doubleClick(b.rowRect(n).center());
    EXPECT_EQ(b.selectedText(), "");
    EXPECT_FALSE(b.selectedMessage().has_value());
}

TEST_F(TranscriptSelectionTest, CopyTakesTheSelectionOrTheWholeMessage)
{
    // The question has markup of its own, so its stored text and its shown text differ.
    const auto [q, a] = openQuestionAndReply("Look at **this** please");
    Bubbles &b = *view;

    copyKeys();
    EXPECT_EQ(clipboard(), "before") << "nothing pressed, nothing to copy";

    drag(at(a, 0, 4), at(a, 1, 4));
    copyKeys();
    EXPECT_EQ(clipboard(), "parts:\nmake");
    // The clipboard already holds the text expected next, so it is reset first; otherwise a menu
    // entry that did nothing would pass.
    QGuiApplication::clipboard()->setText("before");
    triggerCopy(a);
    EXPECT_EQ(clipboard(), "parts:\nmake") << "the menu's Copy takes the selection too";
    // The selection is still in the reply. Only the menu of the selected message's own row copies
    // it.
    triggerCopy(q);
    EXPECT_EQ(clipboard(), "Look at **this** please") << "another message's Copy takes that message whole";

    // A click with no drag selects nothing: copying then takes the whole message, as stored.
    click(at(a, 0, 4));
    EXPECT_EQ(b.selectedText(), "");
    copyKeys();
    EXPECT_EQ(clipboard(), kReply);
    click(at(q, 0, 2));
    copyKeys();
    EXPECT_EQ(clipboard(), "Look at **this** please");
    // Positions count the shown text, "Look at this please", where 9 is inside "this". Counted
    // with the asterisks, it would be another place.
    doubleClick(at(q, 0, 9));
    triggerCopy(q);
    EXPECT_EQ(clipboard(), "this") << "the words as shown, not their markup";

    // A press beside the bubbles lets go of the message.
    QGuiApplication::clipboard()->setText("before");
    // Five pixels from the row's left edge, at the bubble's height: inside the row but outside the
    // bubble.
    click(QPoint(b.rowRect(q).left() + 5, b.spot(q, "bubble").center().y()));
    EXPECT_FALSE(b.selectedMessage().has_value());
    copyKeys();
    EXPECT_EQ(clipboard(), "before");
}

TEST_F(TranscriptSelectionTest, TheSelectionIsDrawnInThePalettesHighlightAndClickingElsewhereClearsIt)
{
    const auto [q, a] = openQuestionAndReply("Look at this please");
    Bubbles &b = *view;
    // In this test the name `reply` is the bubble's rectangle and hides the fixture's function.
    const QRect reply = b.spot(a, "bubble"), mine = b.spot(q, "bubble");
    EXPECT_EQ(highlighted(reply), 0);

    drag(at(a, 0, 0), at(a, 1, 4));
    // The count was zero before the drag, so these pixels come from the selection. The upper bound
    // would catch a highlight that fills the bubble: one of 400 by 100 pixels must stay under
    // 20000.
    const int drawn = highlighted(reply);
    EXPECT_GT(drawn, 200) << "behind the selected words";
    EXPECT_LT(drawn, reply.width() * reply.height() / 2) << "and not the whole bubble";
    EXPECT_EQ(highlighted(mine), 0);

    // Pressing elsewhere in the transcript clears it, and so does a click into another field.
    click(QPoint(b.rowRect(q).left() + 5, mine.center().y()));
    EXPECT_EQ(highlighted(reply), 0);
    doubleClick(at(q, 0, 9));
    EXPECT_EQ(b.selectedText(), "this");
    EXPECT_GT(highlighted(mine), 50);
    EXPECT_TRUE(b.hasFocus()) << "the transcript takes the keys for Ctrl+C";
    // With no point given, the click lands in the middle of the field. It goes to another widget,
    // so the transcript gets no press and has only the loss of focus to react to.
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(b.selectedText(), "");
    EXPECT_EQ(highlighted(mine), 0);
}

TEST_F(TranscriptSelectionTest, AStreamedDeltaKeepsTheSelection)
{
    // The code fence is still open, as in a reply that is only partly written. The text after it
    // must already be a document of its own for the drag below to reach it.
    ChatMessage answer = reply("claude", "Two parts:\n```sh\nmake -j8");
    store({person("go"), answer});
    Bubbles &b = open();
    const int a = rowOf(answer.id);
    drag(at(a, 0, 4), at(a, 1, 4));
    ASSERT_EQ(b.selectedText(), "parts:\nmake");
    const int before = b.rowLayout(a)->selectableDocuments().size();

    // The reply grows while selected: its fence closes and words follow.
    const int layouts = b.layoutsMade();
    // Only the text of the last message is changed in this copy. Its id stays, and by that the
    // view can tell that it is the same message grown longer.
    ChatConversation c = chat->state().teamChat();
    c.messages.last().text += "\n```\nthen *test* it.";
    chat->storeTeamChat(c, chat->state().teamChatID());
    // Without a new layout the selection would survive trivially. The check follows the store with
    // no events processed in between.
    EXPECT_GT(b.layoutsMade(), layouts) << "the row was laid out again";
    EXPECT_GT(b.rowLayout(a)->selectableDocuments().size(), before);
    EXPECT_EQ(b.selectedText(), "parts:\nmake");
    EXPECT_EQ(b.selectedMessage(), answer.id);
    EXPECT_GT(highlighted(b.spot(a, "bubble")), 100) << "still drawn";
    copyKeys();
    EXPECT_EQ(clipboard(), "parts:\nmake");

    // Extending the selection after the delta reaches the new words.
    drag(at(a, 0, 4), at(a, 2, 4));
    // Document 2 exists only since the fence closed. Its first four characters are "then", and the
    // code before it is now taken whole.
    EXPECT_EQ(b.selectedText(), "parts:\nmake -j8\nthen");

    // A message that goes away takes its selection with it.
    store({person("another chat's start")});
    // The new list has no message with the old id, so neither the chosen message nor its text may
    // remain.
    EXPECT_FALSE(b.selectedMessage().has_value());
    EXPECT_EQ(b.selectedText(), "");
}

TEST_F(TranscriptSelectionTest, AClickOnALinkOpensItAndADragOverItSelectsInstead)
{
    const ChatMessage answer = reply("claude", "See [the docs](https://example.com/docs) first.");
    store({answer});
    Bubbles &b = open();
    const int a = rowOf(answer.id);
    // Found in the shown text, "See the docs first.", where the link starts at 4; the address is
    // not part of it.
    const int link = indexIn(a, 0, "the docs");
    click(at(a, 0, link + 2));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl("https://example.com/docs"));

    drag(at(a, 0, link + 1), at(a, 0, link + 6));
    // From 5 to 10 in the shown text. Both ends are on the link, so the release happens over it
    // too and still must not open it.
    EXPECT_EQ(b.selectedText(), "he do");
    EXPECT_EQ(opener.opened.size(), 1) << "a drag is no click";
    doubleClick(at(a, 0, link + 6));
    EXPECT_EQ(b.selectedText(), "docs");
    EXPECT_EQ(opener.opened.size(), 2) << "the first click of the two opens it, the second selects";
}

} // namespace
