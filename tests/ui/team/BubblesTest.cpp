/*
 * Drives the team chat transcript as a person would and checks what its rows show, where they lie
 * and what clicks do. Most tests put messages into the chat with store(), build a view over it
 * with open(), then read rows by index through their kinds, texts and named spots. Others let a
 * room run scripted agents and watch the view follow. Actions in the view write back to the chat,
 * so results are read from the chat's state, the clipboard or the fakes. The order matters: the
 * view is built from the chat, and rectangles are read only after a layout.
 */
#include "TranscriptFixture.h"

#include "platform/FileReveal.h"
#include "team/PictureLoader.h"
#include "team/TeamHandoffs.h"
#include "ui/controls/ChatRules.h"
#include "ui/team/TeamChatPane.h"
#include "ui/team/TeamWindow.h"
#include "ui/team/rows/RowLayout.h"

#include "FakeFileManager.h"
#include "FakeFileReveal.h"
#include "FakeUrlOpener.h"
#include "FakeVoice.h"
#include "PrivateBus.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextDocument>
#include <QTest>
#include <QToolButton>

#include <map>

#include <gtest/gtest.h>

namespace {

using Kind = Bubbles::Kind;

class BubblesTest : public TranscriptTest
{
protected:
    // The view was built on *chat, so it has to go before the base fixture takes its own things
    // down. Left to the destructor, it would outlive TearDown.
    void TearDown() override
    {
        view.reset();
        TranscriptTest::TearDown();
    }

    // Builds a fresh view over the current chat, replacing an earlier one, so a reference from a
    // previous call dangles afterwards. The layout at the end lets a test read rectangles at once.
    // Tests that count layouts or look at rows out of view build the view themselves, because this
    // call would spoil their numbers.
    Bubbles &open(int width = 900, int height = 900)
    {
        view = std::make_unique<Bubbles>(*chat, false);
        view->setOpeners(&opener, &reveal);
        view->resize(width, height);
        view->show();
        view->layoutAll();
        return *view;
    }

    int rowOf(const QUuid &id) const { return rowIn(*view, id); }

    // Lists the row's menu in order, with a dash for each separator, so items and grouping are
    // compared in one go. The caller owns the menu that menuFor returns, hence the unique_ptr. A
    // row without a menu gives an empty list.
    QStringList menuTexts(int row)
    {
        std::unique_ptr<QMenu> menu(view->menuFor(row));
        QStringList texts;
        if (!menu)
            return texts;
        for (QAction *a : menu->actions())
            texts.append(a->isSeparator() ? QStringLiteral("—") : a->text());
        return texts;
    }

    // Triggers the first item whose text matches exactly, while the menu is still alive.
    // ASSERT_TRUE and FAIL return from this helper only, so the calling test is marked as failed
    // but goes on.
    void trigger(int row, const QString &text)
    {
        std::unique_ptr<QMenu> menu(view->menuFor(row));
        ASSERT_TRUE(menu);
        for (QAction *a : menu->actions()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        FAIL() << "no menu item " << text.toStdString();
    }

    // Looks the message up in the current team chat and returns a copy. An id that is not found
    // gives a default message, so a test proves that a message was dropped by checking that the
    // returned id is null.
    ChatMessage stored(const QUuid &id) const
    {
        for (const ChatMessage &m : chat->state().teamChat().messages)
            if (m.id == id)
                return m;
        return {};
    }

    // The view gets plain pointers to these two, so they are declared before it: members are
    // destroyed in reverse order, and the view goes first.
    FakeUrlOpener opener;
    FakeFileReveal reveal;
    std::unique_ptr<Bubbles> view;
};

TEST_F(BubblesTest, RowsFollowTheRolesAndRunsDecideNamesTailsAndAvatars)
{
    ChatMessage note = ChatMessage::make(ChatRole::error, "Claude is taking over");
    note.isNote = true;
    const ChatMessage error = ChatMessage::make(ChatRole::error, "Codex stopped: boom");
    const ChatMessage bareHandoff = ChatMessage::make(ChatRole::handoff, "moved");
    ChatMessage handoff = ChatMessage::make(ChatRole::handoff, "");
    handoff.handoff = ChatHandoff{};
    handoff.handoff->title = "Parser";
    // Eleven messages make ten rows. The empty reply at index 2 is skipped, so from there on a
    // message's index is one above its row: "a" is message 3 and row 2.
    const QList<ChatMessage> messages{person("one"), person("two"), ChatMessage::make(ChatRole::assistant, ""),
                                      reply("claude", "a"), reply("claude", "b"), note, reply("claude", "c"),
                                      error, bareHandoff, handoff, reply("codex", "d")};
    store(messages);
    Bubbles &b = open();
    // The name comes on the first row of an agent's run, the tail and avatar on its last. The note
    // parts Claude's "b" from "c", so "c" is a run of its own and has all three. The person's rows
    // show neither name nor avatar, and only the second of the two has the tail.
    const struct { Kind kind; bool name; bool tail; bool avatar; } rows[] = {
        {Kind::person, false, false, false}, {Kind::person, false, true, false},
        {Kind::agent, true, false, false},   {Kind::agent, false, true, true},
        {Kind::note, false, false, false},   {Kind::agent, true, true, true},
        {Kind::error, false, false, false},  {Kind::handoff, false, false, false},
        {Kind::handoff, false, false, false}, {Kind::agent, true, true, true},
    };
    // An assertion that ends the test, because the loop below reads ten rows by index.
    ASSERT_EQ(b.rowCount(), 10) << "the empty reply takes no row";
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(b.rowKind(i), rows[i].kind) << i;
        EXPECT_EQ(!b.spot(i, "name").isEmpty(), rows[i].name) << i;
        EXPECT_EQ(b.rowHasTail(i), rows[i].tail) << i;
        EXPECT_EQ(!b.spot(i, "avatar").isEmpty(), rows[i].avatar) << i;
    }
    EXPECT_EQ(b.rowTexts(2).first(), "Claude");
    EXPECT_EQ(b.rowTexts(9).first(), "Codex");
    EXPECT_FALSE(b.spot(3, "meta").isEmpty()) << "the end of a run carries the copy line";
    EXPECT_TRUE(b.spot(2, "meta").isEmpty());
    EXPECT_EQ(b.rowTexts(4), QStringList{"Claude is taking over"});
    EXPECT_EQ(b.rowTexts(6), QStringList{"Codex stopped: boom"});
    EXPECT_EQ(b.rowRect(7).height(), 0) << "a hand-off row without its hand-off shows nothing";
    // Neither fromID nor toID was set on this hand-off, and the line still names Claude as the one
    // who asked and Codex as the one asked.
    EXPECT_TRUE(b.rowTexts(8).contains("Claude asked Codex:"));
    // Runs start with 10 points of space above the bubble.
    EXPECT_EQ(b.spot(2, "name").top() - b.rowRect(2).top(), 10);
    // Row 3 continues Claude's run, so it has neither a name nor the space above it: the bubble
    // begins right at the top of the row.
    EXPECT_EQ(b.spot(3, "bubble").top(), b.rowRect(3).top());
}

TEST_F(BubblesTest, BubblesHugShortTextAndWrapAtTheirCaps)
{
    const QString longText = QString("word ").repeated(200);
    const QList<ChatMessage> messages{person("ok"), person(longText + "!", std::nullopt), reply("claude", "ok"),
                                      reply("codex", longText)};
    store(messages);
    Bubbles &b = open(1000, 900);
    const QRect shortPerson = b.spot(0, "bubble");
    const QRect longPerson = b.spot(1, "bubble");
    EXPECT_LT(shortPerson.width(), 80);
    EXPECT_LE(longPerson.width(), 460);
    EXPECT_GT(longPerson.width(), 430) << "a long message wraps at the cap";
    // QRect::right() is left + width - 1, so 1 is added on both sides to compare true edges. The
    // bubble ends 4 points short of the row's edge.
    EXPECT_EQ(longPerson.right() + 1, b.rowRect(1).right() + 1 - 4) << "the person's bubbles keep to the trailing edge";
    EXPECT_EQ(shortPerson.right(), longPerson.right());
    EXPECT_LT(b.spot(2, "bubble").width(), 80);
    EXPECT_LE(b.spot(3, "bubble").width(), 500);
    EXPECT_GT(b.spot(3, "bubble").width(), 470);
    EXPECT_EQ(b.spot(3, "bubble").left() - b.rowRect(3).left(), 40) << "beside the 28 point avatar";
    EXPECT_LE(b.rowRect(0).width(), 796) << "the column stays within 796 points, centred";
    // The space left over is split evenly by integer division: a row 796 wide in a view of 1000
    // starts at 102.
    EXPECT_EQ(b.rowRect(0).left(), (1000 - b.rowRect(0).width()) / 2);

    view->resize(420, 900);
    view->layoutAll();
    // In a narrow view the cap follows the row's width: the person's bubble leaves at least 84
    // points of it free, whatever the fixed cap would allow.
    EXPECT_LE(view->spot(1, "bubble").width(), view->rowRect(1).width() - 80 - 4) << "a narrow pane wraps sooner";
    EXPECT_LE(view->spot(3, "bubble").right(), view->rowRect(3).right() - 60) << "a reply never reaches the far edge";
}

TEST_F(BubblesTest, AVoiceMessagePlaysFromThePersonsBubbleOneAtATime)
{
    FakePlayers players;
    // A message holds only the recording's file name, which is looked up under Chat/Voice in the
    // data directory. Two of the three files exist, the third is left out on purpose.
    writeFile("Chat/Voice/A.m4a", "audio");
    writeFile("Chat/Voice/B.m4a", "audio");
    ChatMessage first = person("with a recording");
    first.audio = "A.m4a";
    ChatMessage second = person("another");
    second.audio = "B.m4a";
    ChatMessage gone = person("its file is gone");
    gone.audio = "gone.m4a";
    store({first, second, gone});
    Bubbles &b = open();
    // Set before the first click, so that every recording started below goes through the fake
    // players and is noted in their list.
    b.setRecordingPlayers(players.factory());
    ASSERT_EQ(b.rowCount(), 3);
    ASSERT_FALSE(b.spot(0, "voice").isEmpty());
    EXPECT_TRUE(b.rowTexts(0).contains("Voice message"));
    EXPECT_GT(b.spot(0, "voice").top(), b.spot(0, "bubble").bottom()) << "under the bubble";

    // The clicks walk through the states in order: A starts, B takes its place, B stops. The list
    // of played files grows only when a recording starts, so it holds two entries at the end.
    b.clickAt(b.spot(0, "voice").center());
    EXPECT_EQ(b.playingVoice(), "A.m4a");
    EXPECT_EQ(players.played, QStringList{dataDir() + "/Chat/Voice/A.m4a"});
    b.clickAt(b.spot(1, "voice").center());
    EXPECT_EQ(b.playingVoice(), "B.m4a") << "another one takes over";
    b.clickAt(b.spot(1, "voice").center());
    EXPECT_EQ(b.playingVoice(), "") << "a click on the playing one stops it";
    // Nothing is playing before this click, so the empty name proves little by itself. The count
    // of two below shows that no player was started.
    b.clickAt(b.spot(2, "voice").center());
    EXPECT_EQ(b.playingVoice(), "") << "a missing recording plays nothing";
    EXPECT_EQ(players.played.size(), 2);
}

TEST_F(BubblesTest, QueuedMessagesAreSentNowOrDroppedAndCopied)
{
    // The second argument makes the difference: true gives a queued message, nullopt a delivered
    // one. All three are addressed to Codex and form one run.
    const ChatMessage sent = person("first", std::nullopt, "codex");
    const ChatMessage waiting = person("second", true, "codex");
    const ChatMessage later = person("third", true, "codex");
    store({sent, waiting, later});
    Bubbles &b = open();
    ASSERT_EQ(b.rowCount(), 3);
    EXPECT_TRUE(b.rowHasTail(0)) << "a delivered message that ends its run";
    EXPECT_FALSE(b.rowHasTail(2)) << "a queued message has no tail";
    EXPECT_FALSE(b.spot(2, "addressee").isEmpty()) << "queued: the addressee even inside a run";
    EXPECT_TRUE(b.rowTexts(2).contains("To Codex"));
    EXPECT_TRUE(b.rowTexts(2).contains("Queued"));
    EXPECT_FALSE(b.spot(1, "interrupt").isEmpty());
    EXPECT_EQ(menuTexts(1), (QStringList{"Send Now", "Don't Send", "Copy"}));
    EXPECT_EQ(menuTexts(0), QStringList{"Copy"});

    trigger(0, "Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first");
    // Dropping removes the message from the chat itself, not only from the view, so the lookup by
    // id finds nothing and the row count falls to two.
    trigger(2, "Don't Send");
    EXPECT_TRUE(stored(later.id).id.isNull());
    EXPECT_EQ(view->rowCount(), 2);

    // Dropping one lets the room go on with the next; a fresh queued message is dropped by its x.
    chat->stopAll();
    // The room must be idle before the next store, or the work it still has under way could change
    // the messages put there.
    ASSERT_TRUE(waitUntil(clock, [&] { return !chat->currentRoom().isBusy(); }));
    const ChatMessage again = person("fourth", true, "codex");
    store({sent, again});
    view->layoutAll();
    ASSERT_EQ(view->rowCount(), 2);
    // A real mouse event is sent to the viewport here, where other tests call clickAt, so the path
    // from the event to the row's spot is covered as well.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->spot(1, "drop").center());
    EXPECT_TRUE(stored(again.id).id.isNull()) << "the x drops the queued message";
    EXPECT_EQ(view->rowKind(view->rowCount() - 1), Kind::person);
}

TEST_F(BubblesTest, RepliesTakeOneTapbackAndAReplyMention)
{
    // The trailing "files:" line belongs to the stored text. It is there to tell a copy of the
    // stored text from a copy of the shown text.
    const ChatMessage answer = reply("claude", "Fixed the parser.\nfiles: src/parser.cpp");
    ChatMessage unknown = reply("gone", "Who wrote this?");
    store({answer, unknown});
    Bubbles &b = open();
    EXPECT_EQ(menuTexts(0), (QStringList{"❤️", "👍", "👎", "😂", "‼️", "❓", "—", "Reply to Claude", "Copy"}));
    EXPECT_EQ(menuTexts(1), (QStringList{"❤️", "👍", "👎", "😂", "‼️", "❓", "—", "Copy"})) << "no author, no reply item";
    EXPECT_TRUE(b.rowTexts(1).first().isEmpty()) << "an author not found gives an empty name";

    // The reaction goes from none to thumbs up, is replaced by the heart, and is taken back by
    // choosing the heart again. The list never holds two, and the tapback spot is there only while
    // it holds one.
    trigger(0, "👍");
    EXPECT_EQ(stored(answer.id).reactions, QStringList{"👍"});
    EXPECT_FALSE(view->spot(0, "tapback").isEmpty());
    trigger(0, "❤️");
    EXPECT_EQ(stored(answer.id).reactions, QStringList{"❤️"}) << "one reaction per message";
    trigger(0, "❤️");
    // The reactions are optional, so value_or lets both an unset value and an empty list count as
    // having no heart.
    EXPECT_FALSE(stored(answer.id).reactions.value_or(QStringList()).contains("❤️"));
    EXPECT_TRUE(view->spot(0, "tapback").isEmpty());

    // The mention is put before the draft and keeps what was already typed.
    chat->setDraft("fix it");
    trigger(0, "Reply to Claude");
    EXPECT_EQ(chat->draft(), "@Claude fix it");
    trigger(0, "Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Fixed the parser.\nfiles: src/parser.cpp") << "Copy takes the text as stored";

    // The reaction button shows on hover; its picker reacts and closes.
    const QRect bubble = view->spot(0, "bubble");
    QTest::mouseMove(view->viewport(), bubble.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(bubble.center()), view->viewport()->mapToGlobal(QPointF(bubble.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The button is offered only under the pointer. Sending the move straight to the viewport is
    // handled before the call returns, so the "react" spot can be read on the next line without
    // waiting for the event loop.
    QApplication::sendEvent(view->viewport(), &move);
    view->clickAt(view->spot(0, "react").center());
    QWidget *picker = view->findChild<QWidget *>("tapbackPicker");
    ASSERT_NE(picker, nullptr);
    const QList<QToolButton *> emoji = picker->findChildren<QToolButton *>();
    ASSERT_EQ(emoji.size(), 6);
    // The picker lists its emoji in the menu's order, so index 3 is the laughing face. It replaces
    // whatever reaction stood before.
    emoji.at(3)->click();
    EXPECT_EQ(stored(answer.id).reactions, QStringList{"😂"});
    // The picker is deleted later, not at the click, and findChild would still find it until then.
    // Delivering the deferred deletes by hand makes the check below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QWidget *>("tapbackPicker"), nullptr);
}

TEST_F(BubblesTest, TheCopyLineCopiesTheShownTextAndSaysHowLongTheMemberWorked)
{
    ChatMessage answer = reply("codex", "All done.\nfiles: notes.txt");
    // 61000 ms are 61 whole seconds, shown as 1m 1s. The other reply has 999 ms, one short of a
    // full second.
    answer.workedMs = 61000;
    ChatMessage quick = reply("claude", "Yes.");
    quick.workedMs = 999;
    store({answer, quick});
    Bubbles &b = open();
    EXPECT_TRUE(b.rowTexts(0).contains("just now"));
    EXPECT_TRUE(b.rowTexts(0).contains("Worked for 1m 1s"));
    EXPECT_FALSE(b.rowTexts(1).join("|").contains("Worked for")) << "under a second shows no worked time";
    // The copy line leaves out the trailing "files:" line, while Copy in the row's menu keeps it.
    b.clickAt(b.spot(0, "copy").center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "All done.");
}

TEST_F(BubblesTest, PicturesShowOnlyForFilesThatDecodeAndClicksNeverStartAProgram)
{
    const QString tall = picture("tall.png", 300, 600);
    const QString small = picture("small.png", 60, 30);
    const QString runnable = picture("runnable.png", 100, 100);
    // The picture itself decodes like the others. Only the owner's execute bit sets it apart, and
    // that bit decides between opening and revealing it.
    QFile::setPermissions(runnable, QFile::permissions(runnable) | QFileDevice::ExeOwner);
    // A shell script with a picture's name: the content has to decode, the ending alone is not
    // enough.
    QFile fake(project + "/fake.png");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\necho hi\n");
    fake.close();
    QFile notes(project + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const ChatMessage a = reply("claude", QString("![tall](%1)").arg(tall));
    const ChatMessage c = reply("codex", QString("![small](%1) and ![](%2)").arg(small, runnable));
    const ChatMessage d = reply("claude", QString("![fake](%1) ![](%2/missing.png)").arg(project + "/fake.png", project));
    const ChatMessage e = reply("codex", QString("[notes](%1)").arg(project + "/notes.txt"));
    store({a, c, d, e});
    Bubbles &b = open();
    // Three steps in this order: wait until the loader has nothing left to do, let the event loop
    // bring its results to the view, then lay the rows out again with the pictures' sizes. Reading
    // the spots earlier could find rows without their pictures.
    ASSERT_TRUE(b.pictures().waitIdle(10000));
    QCoreApplication::processEvents();
    b.layoutAll();
    // The 300 by 600 picture is scaled to a height of 180 and keeps its shape, which makes it 90
    // wide. The 60 by 30 one would be only 30 high and is raised to 48.
    EXPECT_EQ(b.spot(0, "picture:0").height(), 180) << "a tall picture shows at the asked height";
    EXPECT_EQ(b.spot(0, "picture:0").width(), 90);
    EXPECT_EQ(b.spot(1, "picture:0").height(), 48) << "a small one at its own height, never below 48";
    EXPECT_TRUE(b.spot(2, "picture:0").isEmpty()) << "a file that does not decode gets no picture view";
    EXPECT_TRUE(b.rowTexts(2).contains("fake"));
    EXPECT_TRUE(b.rowTexts(2).contains("missing.png"));

    b.clickAt(b.spot(0, "picture:0").center());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(tall));
    // The number in the spot's name counts the pictures within one row, so picture:1 is the
    // runnable file after the small one.
    b.clickAt(b.spot(1, "picture:1").center());
    EXPECT_EQ(opener.opened.size(), 1) << "an executable picture is not opened";
    EXPECT_EQ(reveal.revealed, QList<QStringList>{{runnable}});
    const QRect link = b.spot(3, "bubble");
    // This point lies just inside the bubble's padding, on the first words of the text. The
    // message is nothing but the link, so the link is what gets clicked.
    b.clickAt(link.topLeft() + QPoint(16, 12));
    ASSERT_EQ(opener.opened.size(), 2) << "a file link opens the file";
    EXPECT_EQ(opener.opened.last(), QUrl::fromLocalFile(project + "/notes.txt"));
}

TEST_F(BubblesTest, MadeFilesShowPicturesAndRevealTheRestInTheFileManager)
{
    picture("one.png", 400, 400);
    picture("two.png", 400, 400);
    QFile notes(project + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ChatMessage single = reply("claude", "Here:");
    single.files = QStringList{"one.png"};
    ChatMessage pair = reply("codex", "");
    // Relative names are looked up in the project folder and full paths are taken as they are. The
    // last name has no file: it still stands in the row's text but must not reach the file
    // manager.
    pair.files = QStringList{"one.png", project + "/two.png", "notes.txt", "gone.txt"};
    store({single, pair});

    // A bus of its own keeps the test away from the desktop's real file manager. The fake answers
    // on one connection and the code under test calls from another, as two programs would.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    FakeFileManager manager;
    QDBusConnection server = bus.connection("files");
    // The object is registered before the service name, so a caller who finds the name also finds
    // something that answers.
    ASSERT_TRUE(server.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService("org.freedesktop.FileManager1"));
    auto systemReveal = makeSystemFileReveal(opener, bus.connection("app"));

    Bubbles &b = open();
    // open() has set the fake reveal, and this puts the one that talks over the bus in its place
    // before any click.
    b.setOpeners(&opener, systemReveal.get());
    ASSERT_TRUE(b.pictures().waitIdle(10000));
    QCoreApplication::processEvents();
    b.layoutAll();
    EXPECT_EQ(b.spot(0, "file:0").height(), 180) << "one picture shows at 180";
    EXPECT_EQ(b.spot(1, "file:0").height(), 104) << "two or more at 104";
    EXPECT_EQ(b.spot(1, "file:1").height(), 104);
    EXPECT_TRUE(b.spot(1, "bubble").isEmpty()) << "a reply of files alone has no bubble";
    EXPECT_TRUE(b.rowTexts(1).contains("notes.txt · gone.txt"));
    b.clickAt(b.spot(1, "files").center());
    // The call crosses the bus and arrives through the event loop, so the test waits up to 5
    // seconds for it instead of looking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 5000));
    EXPECT_EQ(manager.shown.first(), QStringList{QUrl::fromLocalFile(project + "/notes.txt").toString()})
        << "only files that exist are revealed";
}

TEST_F(BubblesTest, HandOffLinesOpenTheirBriefAndTheChatTheyOpened)
{
    const std::optional<QUuid> first = chat->state().teamChatID();
    // Making a chat also selects it. The test therefore notes its id and goes back to the first
    // chat, so that the button at the end has somewhere to lead.
    chat->newTeamChat(TeamMember::defaultPair(), project);
    const std::optional<QUuid> side = chat->state().teamChatID();
    chat->selectTeamChat(*first);
    ChatMessage line = ChatMessage::make(ChatRole::handoff, "");
    line.handoff = ChatHandoff{};
    line.handoff->title = "Speed up the parser";
    line.handoff->task = "Make parsing twice as fast.";
    line.handoff->state = HandoffState::done;
    line.handoff->report = QString("All **green** now.");
    line.handoff->fromID = QString("claude");
    line.handoff->chatID = *side;
    // Starts as a copy of the first line, so it needs an id of its own. Without a chat id it is an
    // ordinary hand-off to a member, and its report is set but holds an empty string, which
    // differs from having none.
    ChatMessage empty = line;
    empty.id = QUuid::createUuid();
    empty.handoff->chatID.reset();
    empty.handoff->toID = QString("codex");
    empty.handoff->report = QString();
    store({line, empty});
    Bubbles &b = open();
    EXPECT_TRUE(b.rowTexts(0).contains("Claude opened a chat with new people:"));
    EXPECT_TRUE(b.rowTexts(0).contains("Open"));
    EXPECT_TRUE(b.spot(0, "brief").isEmpty());
    // The point lies on the line's title, near the row's top left corner. Clicking there turns the
    // brief on and off, while the button has a spot of its own.
    b.clickAt(b.rowRect(0).topLeft() + QPoint(4, 6));
    EXPECT_FALSE(b.spot(0, "brief").isEmpty()) << "a click opens the brief";
    EXPECT_TRUE(b.rowTexts(0).contains("Make parsing twice as fast."));
    EXPECT_TRUE(b.rowTexts(0).contains("Result received"));
    // The report is read as Markdown, so the stars around "green" are gone from the shown text.
    EXPECT_TRUE(b.rowTexts(0).contains("All green now."));
    // The rectangle is read anew, because the opened brief has made row 0 taller and moved row 1
    // down.
    b.clickAt(b.rowRect(1).topLeft() + QPoint(4, 6));
    EXPECT_TRUE(b.rowTexts(1).contains("Make parsing twice as fast."));
    EXPECT_FALSE(b.rowTexts(1).contains("Result received")) << "an empty report opens to the task alone";
    b.clickAt(b.rowRect(0).topLeft() + QPoint(4, 6));
    EXPECT_TRUE(b.spot(0, "brief").isEmpty()) << "a second click closes it";
    b.clickAt(b.spot(0, "button").center());
    EXPECT_EQ(chat->state().teamChatID(), side);
}

TEST_F(BubblesTest, AHandOffLineCountsTheTimeWhileItsMemberWorks)
{
    struct Case
    {
        const char *asker;
        const char *taker;
        const char *takerName;
        bool compact; // the Agents card's transcript, else the team window's
    };
    // Both members take a turn at being asked in the window, and one case repeats in the compact
    // view. Each round builds its own view and starts its own agent.
    for (const Case &test : {Case{"claude", "codex", "Codex", false}, Case{"codex", "claude", "Claude", false},
                             Case{"claude", "codex", "Codex", true}}) {
        SCOPED_TRACE(std::string(test.taker) + (test.compact ? " in the card" : " in the window"));
        // The sleep keeps the scripted process alive, so the member stays at work for as long as
        // the test looks at its line.
        agents->stream("codex", {jsonLine({{"type", "thread.started"}, {"thread_id", "T1"}}), "@sleep 20"});
        agents->stream("claude", {"@sleep 20"});
        // Empties the chat, or the hand-off of the round before would be the first one found
        // below.
        store({});
        view = std::make_unique<Bubbles>(*chat, test.compact);
        view->resize(test.compact ? 480 : 900, test.compact ? 300 : 900);
        view->show();
        view->layoutAll();
        Bubbles &b = *view;
        TeamRoom &room = chat->currentRoom();
        room.handoffs().ask(test.asker, test.takerName, "Speed up the parser", "Make parsing twice as fast.");
        // Waits for the start time as well as the working state, since the worked time below is
        // counted from that optional value.
        ASSERT_TRUE(waitUntil(clock, [&] { return room.state().isWorking(test.taker) && room.startedAt(test.taker); }));
        const auto handoffRow = [&] {
            for (int i = 0; i < b.rowCount(); ++i)
                if (b.rowKind(i) == Kind::handoff)
                    return i;
            return -1;
        };
        const auto worked = [&] { return room.startedAt(test.taker)->secsTo(clock.now()); };
        // Works out the expected text anew at each call, so it follows the clock while qWaitFor
        // keeps asking. A missing row counts as not shown yet.
        const auto shows = [&] {
            const int row = handoffRow();
            return row >= 0 && b.rowTexts(row).contains(ChatRules::elapsedText(worked()));
        };
        // What the line shows is read as the person sees it: within a second.
        ASSERT_TRUE(QTest::qWaitFor(shows, 3000)) << b.rowTexts(std::max(0, handoffRow())).join("|").toStdString();
        const int row = handoffRow();
        const QImage before = b.viewport()->grab(b.rowRect(row)).toImage();
        // The steps add up to 7, 65 and 190 seconds past the first reading, so the text also
        // crosses full minutes. The test's clock jumps, but the view gets up to 3 seconds of real
        // time to catch up.
        for (const int step : {7, 58, 125}) {
            SCOPED_TRACE(step);
            clock.advanceSeconds(step);
            EXPECT_TRUE(QTest::qWaitFor(shows, 3000))
                << ChatRules::elapsedText(worked()).toStdString() << " vs " << b.rowTexts(row).join("|").toStdString();
        }
        EXPECT_NE(b.viewport()->grab(b.rowRect(row)).toImage(), before) << "the new time is drawn, not only laid out";
        // The process has to be gone before the next round, which sets new scripts for the same
        // agents and empties the same chat.
        room.stop();
        ASSERT_TRUE(waitUntil(clock, [&] { return !room.state().hasProcess(); }));
    }
}

TEST_F(BubblesTest, ALongChatLaysOutOnlyWhatShowsAndAStreamedPieceOnlyItsRow)
{
    QList<ChatMessage> messages;
    for (int i = 0; i < 1000; ++i)
        messages.append(i % 2 ? reply("claude", QString("Reply %1 with **bold** and `code`.").arg(i))
                              : person(QString("Question %1").arg(i)));
    store(messages);
    // Built without open(), whose layoutAll would lay out all thousand rows and make the count
    // below meaningless.
    view = std::make_unique<Bubbles>(*chat, false);
    view->resize(900, 700);
    view->show();
    EXPECT_EQ(view->rowCount(), 1000);
    EXPECT_LT(view->layoutsMade(), 60) << "only the rows in view are laid out at first";
    EXPECT_TRUE(view->followsEnd());
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    const int before = view->layoutsMade();
    // Works on a copy of the conversation and stores it under the same id, as a streamed piece
    // would arrive. Message 999 is odd and so a reply from Claude, and it is the last row.
    ChatConversation c = chat->state().teamChat();
    c.messages.last().text += " And one more sentence.";
    chat->storeTeamChat(c, chat->state().teamChatID());
    EXPECT_EQ(view->layoutsMade(), before + 1) << "the row that grew, and no other";
    EXPECT_TRUE(view->rowTexts(999).join(" ").contains("code. And one more sentence."));
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum()) << "the newest stays in view";
}

TEST_F(BubblesTest, ADeltaStreamedThroughTheRoomReadsOnlyTheRowOfItsMessage)
{
    const auto streamLine = [](const QJsonObject &event) {
        return jsonLine({{"type", "stream_event"}, {"session_id", "S1"}, {"event", event}});
    };
    const auto delta = [&](const QString &text) {
        return streamLine({{"type", "content_block_delta"}, {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}});
    };
    // The pause of one second between the two pieces is the test's window: the counters and
    // pointers are taken after "Hello" and before " there". The long sleep then keeps the reply
    // from ending during the checks.
    agents->stream("claude", {streamLine({{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "text"}}}}),
                              delta("Hello"), "@sleep 1", delta(" there"), "@sleep 30"});
    QList<ChatMessage> messages;
    for (int i = 0; i < 300; ++i)
        messages.append(i % 2 ? reply("claude", QString("Reply %1").arg(i)) : person(QString("Question %1").arg(i)));
    store(messages);
    Bubbles &b = open(900, 700);
    TeamRoom &room = chat->currentRoom();
    room.send("@Claude hi", false, std::nullopt, std::nullopt, {});
    // Searches from the end, because the growing reply is the last agent row but a typing line may
    // stand below it.
    const auto replyRow = [&] {
        for (int i = b.rowCount() - 1; i >= 0; --i)
            if (b.rowKind(i) == Kind::agent)
                return i;
        return -1;
    };
    const auto says = [&](const QString &text) { return b.rowTexts(replyRow()).join(" ").contains(text); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return says("Hello"); }, 10000));

    const int grown = replyRow();
    const QUuid grownID = b.rowMessage(grown);
    // The addresses are kept only to be compared: an equal pointer afterwards means the row was
    // not laid out anew. Typing lines are left out, as their text changes with the time worked.
    std::map<int, const RowLayout *> others;
    for (int i = 0; i < b.rowCount(); ++i)
        if (i != grown && b.rowLayout(i) && b.rowKind(i) != Kind::typing)
            others[i] = b.rowLayout(i);
    ASSERT_GT(others.size(), 4u) << "rows in view besides the growing one";
    const int made = b.layoutsMade();
    const int read = b.rowsRead();
    // Both spies are attached after the first piece, so they count only what the second one brings
    // about.
    QSignalSpy broad(chat.get(), &AgentChat::teamChatsChanged);
    QSignalSpy grew(&room, &TeamRoom::replyGrew);
    ASSERT_TRUE(QTest::qWaitFor([&] { return says("Hello there"); }, 10000));

    ASSERT_EQ(grew.size(), 1);
    EXPECT_EQ(grew.first().first().toUuid(), grownID);
    EXPECT_EQ(broad.size(), 0) << "a delta is not told as a change of the whole chat";
    EXPECT_EQ(b.rowsRead() - read, 1) << "the row of the grown message, and no other";
    EXPECT_EQ(b.rowMessage(grown), grownID);
    // Only a lower bound, unlike the exact count of rows read: other rows, such as the typing
    // line, may be laid out in the same time.
    EXPECT_GT(b.layoutsMade(), made) << "the grown row is laid out again";
    for (const auto &[row, layout] : others)
        EXPECT_EQ(b.rowLayout(row), layout) << "row " << row << " is kept as it was";
    room.stop();
    ASSERT_TRUE(waitUntil(clock, [&] { return !room.state().hasProcess(); }));
}

TEST_F(BubblesTest, StreamedTextFadesInAndTheViewFollowsTheEndUnlessScrolledAway)
{
    QList<ChatMessage> messages;
    for (int i = 0; i < 60; ++i)
        messages.append(reply(i % 2 ? "claude" : "codex", QString("Reply %1").arg(i)));
    store(messages);
    Bubbles &b = open(700, 400);
    EXPECT_FALSE(b.rowFading(59)) << "text there when the row comes into view shows at once";
    ChatConversation c = chat->state().teamChat();
    c.messages.last().text += " and more";
    chat->storeTeamChat(c, chat->state().teamChatID());
    // Checked right after the store, before the event loop can run the fade to its end. The wait
    // that follows then lets it finish in real time.
    EXPECT_TRUE(b.rowFading(59));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b.rowFading(59); }, 2000)) << "plain text again soon after";

    // Scrolled up, streamed text keeps the view where it is; the person's own message brings it down.
    b.verticalScrollBar()->setValue(0);
    EXPECT_FALSE(b.followsEnd());
    c = chat->state().teamChat();
    c.messages.last().text += QString(" word").repeated(80);
    chat->storeTeamChat(c, chat->state().teamChatID());
    EXPECT_EQ(b.verticalScrollBar()->value(), 0);
    c.messages.append(person("back to the end"));
    chat->storeTeamChat(c, chat->state().teamChatID());
    EXPECT_EQ(b.verticalScrollBar()->value(), b.verticalScrollBar()->maximum());
    EXPECT_TRUE(b.followsEnd());
}

TEST_F(BubblesTest, EachRowKeepsItsTextDocumentsWhereItDrawsThem)
{
    ChatMessage note = ChatMessage::make(ChatRole::error, "Claude is taking over");
    note.isNote = true;
    ChatMessage line = ChatMessage::make(ChatRole::handoff, "");
    line.handoff = ChatHandoff{};
    line.handoff->title = "Parser";
    line.handoff->task = "Make parsing twice as fast.";
    line.handoff->report = QString("All **green** now.");
    store({person("Look at **this**"), reply("claude", "Two parts:\n```\nmake -j8\n```\nand *more*."), note, line});
    Bubbles &b = open();
    // The line keeps the documents for its task and report only in its brief, so it has to be
    // opened before they can be compared.
    b.clickAt(b.rowRect(3).topLeft() + QPoint(4, 6));
    const struct
    {
        QStringList texts;
        const char *inside;
    } rows[] = {
        {{"Look at this"}, "bubble"},
        {{"Two parts:", "make -j8", "and more."}, "bubble"},
        {{"Claude is taking over"}, nullptr},
        {{"Make parsing twice as fast.", "All green now."}, "brief"},
    };
    ASSERT_EQ(b.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const RowLayout *layout = b.rowLayout(i);
        ASSERT_NE(layout, nullptr) << i;
        QStringList texts;
        for (const RowLayout::PlacedDocument &placed : layout->documents()) {
            texts.append(placed.doc->toPlainText());
            // Where its words lie: the document wraps at its rectangle's width and takes less.
            const QRectF rect(placed.rect.topLeft() + b.rowRect(i).topLeft(),
                              QSizeF(placed.doc->idealWidth(), placed.doc->size().height()));
            EXPECT_TRUE(QRectF(b.rowRect(i)).contains(rect)) << i;
            if (rows[i].inside) {
                EXPECT_TRUE(QRectF(b.spot(i, rows[i].inside)).contains(rect)) << i << " " << rows[i].inside;
            }
            // The document is the one the row draws: a point of its first word finds its text.
            EXPECT_EQ(placed.doc->documentLayout()->hitTest(QPointF(2, 4), Qt::FuzzyHit), 0) << i;
        }
        EXPECT_EQ(texts, rows[i].texts) << i;
    }

    // A row out of view keeps no layout until it comes into view.
    QList<ChatMessage> messages;
    for (int i = 0; i < 400; ++i)
        messages.append(person(QString("Question %1").arg(i)));
    store(messages);
    // This destroys the view that b refers to, so the lines below go through the pointer.
    // layoutAll is not called, which leaves the rows above the visible end without a layout.
    view = std::make_unique<Bubbles>(*chat, false);
    view->resize(900, 700);
    view->show();
    EXPECT_EQ(view->rowLayout(0), nullptr);
    ASSERT_NE(view->rowLayout(399), nullptr);
    EXPECT_EQ(view->rowLayout(399)->documents().first().doc->toPlainText(), "Question 399");
}

TEST_F(BubblesTest, WorkingMembersGetATypingLineAndAWaitingOneTheApprovalCard)
{
    agents->stream("codex", {jsonLine({{"type", "thread.started"}, {"thread_id", "T1"}}), "@sleep 20"});
    // Claude asks for permission and then stays alive, so the question remains open until the test
    // answers it.
    agents->stream("claude", {permission("r1", "rm -rf build"), "@sleep 20"});
    store({reply("codex", "Earlier answer.")});
    Bubbles &b = open();
    EXPECT_FALSE(b.spot(0, "meta").isEmpty());
    chat->currentRoom().send("@Codex make it faster", false, std::nullopt, std::nullopt, {});
    // Codex must be at work before the second message is sent, so that one member is typing while
    // the other waits for an answer.
    ASSERT_TRUE(waitUntil(clock, [&] { return chat->currentRoom().state().isWorking("codex"); }));
    chat->currentRoom().send("@Claude clean the build", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(waitUntil(clock, [&] { return chat->currentRoom().pendingApproval().has_value(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->approvalCard() != nullptr; }, 5000)) << "the view follows the room";
    view->layoutAll();
    QList<Kind> kinds;
    for (int i = 0; i < view->rowCount(); ++i)
        kinds.append(view->rowKind(i));
    EXPECT_EQ(kinds, (QList<Kind>{Kind::agent, Kind::person, Kind::person, Kind::typing, Kind::approval}))
        << "the member waiting for an answer has the card, not a typing line";
    // The approval row comes last, so the typing line is the one before it.
    const int typing = view->rowCount() - 2;
    EXPECT_EQ(view->rowTexts(typing).first(), "Codex");
    ASSERT_NE(view->approvalCard(), nullptr);
    EXPECT_TRUE(view->approvalCard()->isVisible());
    // The card is a real widget laid over its row, so its position is compared with the row's
    // rectangle.
    EXPECT_TRUE(view->rowRect(view->rowCount() - 1).contains(view->approvalCard()->geometry().topLeft()));
    const ChatMessage earlier = chat->state().teamChat().messages.first();
    EXPECT_EQ(earlier.text, "Earlier answer.");

    clock.advanceSeconds(125);
    // The clock has jumped by 125 seconds, but the view needs real time to take notice, here a
    // little over a second. The pattern accepts 2 minutes or more, not an exact 2m 5s.
    QTest::qWait(1100);
    view->layoutAll();
    // Some seconds pass on the room's clock while the agents start; the work time counts them all.
    EXPECT_TRUE(view->rowTexts(typing).join(" ").contains(QRegularExpression("· [2-9]m [0-9]+s")))
        << view->rowTexts(typing).join("|").toStdString();

    // The answer is a refusal given through the room, not by a click on the card, and the card
    // still has to go.
    chat->currentRoom().answer("claude", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->approvalCard() == nullptr; }, 5000));
}

// "Allow All" says what it does: everything asked until the person's next message, and no longer.
TEST_F(BubblesTest, AllowAllHoldsUntilThePersonsNextMessageAsItsTooltipSays)
{
    // One process takes both messages: the second arrives where the stream reads its next line.
    agents->stream("claude", {permission("r1", "make clean"), "@read", permission("r2", "make test"), "@read",
                              jsonLine({{"type", "result"}, {"result", "Done."}, {"is_error", false}}), "@read",
                              permission("r3", "rm -rf build"), "@read"});
    open();
    TeamRoom &room = chat->currentRoom();
    // Each "@read" in the script waits for a line of input, so r2 is asked only once r1 has been
    // answered, and r3 only once the next message has come.
    room.send("@Claude clean and test", false, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->approvalCard() != nullptr; }, 15000));
    auto *all = view->approvalCard()->findChild<QAbstractButton *>("allowAll");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->toolTip(), "Allow this and everything else asked in this chat until your next message");
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_TRUE(room.state().allowsAll);
    // The second ask of the same request is answered without a card.
    ASSERT_TRUE(waitUntil(clock, [&] { return !room.isBusy(); }));
    QByteArray answers;
    // Input is kept in one file for each process, numbered from 1. Joining them all finds the
    // answer whichever run received it.
    for (int run = 1; run <= agents->runs(); ++run)
        answers += agents->read(QStringLiteral("stdin.%1").arg(run));
    EXPECT_TRUE(answers.contains(R"("request_id":"r2","response":{"behavior":"allow")")) << answers.toStdString();

    // The next message asks again.
    room.send("@Claude and now the build folder", false, std::nullopt, std::nullopt, {});
    // Checked straight after send(), so the permission has to end with the sending itself, before
    // the agent can ask for r3.
    EXPECT_FALSE(room.state().allowsAll);
    ASSERT_TRUE(waitUntil(clock, [&] { return room.pendingApproval().has_value(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->approvalCard() != nullptr; }, 5000));
    room.stop();
}

TEST_F(BubblesTest, ThePaneHoldsHeaderTranscriptAndComposerWithTheWelcomeWhenEmpty)
{
    TeamChatPane pane(*chat);
    pane.resize(800, 700);
    pane.show();
    EXPECT_TRUE(pane.welcome()->isVisible());
    EXPECT_FALSE(pane.transcript()->isVisible());
    auto *header = new QWidget;
    header->setFixedHeight(132);
    auto *composer = new QWidget;
    composer->setFixedHeight(58);
    pane.setHeader(header);
    pane.setComposer(composer);
    // The pane gives both its full width of 800 and keeps their fixed heights, the header at the
    // top and the composer at the bottom, from 642 on.
    EXPECT_EQ(header->geometry(), QRect(0, 0, 800, 132));
    EXPECT_EQ(composer->geometry(), QRect(0, 700 - 58, 800, 58));
    // QRect::bottom() is the last point inside, so the welcome ends at 641 and the composer begins
    // at 642.
    EXPECT_EQ(pane.welcome()->geometry().bottom(), 700 - 58 - 1) << "the welcome sits above the composer";

    store({person("hello")});
    EXPECT_FALSE(pane.welcome()->isVisible());
    ASSERT_TRUE(pane.transcript()->isVisible());
    EXPECT_EQ(pane.transcript()->geometry(), pane.rect()) << "the transcript runs under header and composer";
    pane.transcript()->layoutAll();
    // The transcript covers the whole pane, so its coordinates are the pane's and the row's top
    // can be compared with the header's height of 132.
    EXPECT_GE(pane.transcript()->rowRect(0).top(), 132) << "its first row starts below the header";

    // A QPointer turns null when its object is deleted, so it shows that the old transcript is
    // gone and not merely hidden. After the switch the new one has to be asked for again.
    QPointer<Bubbles> before = pane.transcript();
    chat->newTeamChat(TeamMember::defaultPair(), project);
    EXPECT_TRUE(before.isNull()) << "another chat gets a transcript of its own";
    EXPECT_EQ(pane.transcript()->rowCount(), 0);
    EXPECT_TRUE(pane.welcome()->isVisible());
}

TEST_F(BubblesTest, TheTeamWindowShowsThePane)
{
    TeamWindowController controller(*chat);
    controller.show(true);
    // Ends the test when there is no window, as the lines below use the pointer.
    ASSERT_NE(controller.window(), nullptr);
    TeamChatPane *pane = controller.window()->chatPane();
    ASSERT_NE(pane, nullptr);
    // Compares the widget itself: the chat pane is the splitter's second part, counting from 0.
    EXPECT_EQ(controller.window()->splitter()->widget(1), pane);
}

} // namespace
