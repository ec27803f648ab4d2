/*
 * Drives a shown session card the way a person would and checks its rows, clicks and hover states.
 * Sessions reach it by setSessions or from a followed monitor, and team chats from an AgentChat
 * given at construction. The fixture turns each outcome into something to compare: ids appended to
 * carried or teamed, and links kept by the fake opener. After a change to the data, settle() runs
 * before the rows are read, because the card may refresh them later than the call.
 */
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/assistant/SessionCard.h"
#include "ui/assistant/TeamChatRow.h"
#include "ui/controls/SymbolButton.h"

#include "FakeUrlOpener.h"
#include "SessionFixtures.h"
#include "TestEnvironment.h"
#include "WidgetTestSupport.h"

#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace sessionfixtures;

namespace {

// The resume and link flags decide what a click on the row can do. With a flag off, its field
// keeps its default, which is how a test makes a session that can't be carried on or opened.
AgentSession session(const QString &id, AgentSession::State state, bool resume, bool link,
                     AgentSession::App app = AgentSession::App::claude)
{
    // Five minutes before the test clock's start.
    const QDateTime at = QDateTime(QDate(2025, 3, 4), QTime(9, 10), Qt::UTC);
    AgentSession s;
    s.id = id;
    s.app = app;
    s.title = "Title " + id;
    s.state = state;
    s.lastActivity = at;
    if (resume)
        s.resumeID = "resume-" + id;
    if (link)
        s.link = QUrl("claude://code/continue?session=" + id);
    return s;
}

// The event goes straight to the row, so the real pointer's position doesn't matter. sendEvent
// returns once the row has handled it, so expectations can follow at once.
void hover(QWidget *row)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
}

void unhover(QWidget *row)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
}

class SessionCardTest : public DataFolderTest
{
protected:
    // The returned reference lasts until the card is reset or makeCard is called again.
    SessionCard &makeCard(bool withChat)
    {
        // A chat the test has already filled is kept, so the card can be built over existing
        // conversations.
        if (withChat && !chat)
            chat = std::make_unique<AgentChat>(false, dataDir(), AgentChatServices{});
        card = std::make_unique<SessionCard>(
            "Recent", SessionCard::emptyText, [this](const AgentSession &s) { carried.append(s.id); },
            [this](const AgentSession &s) { teamed.append(s.id); }, withChat ? chat.get() : nullptr, &opener);
        showAt(*card, QSize(220, 300));
        return *card;
    }

    void TearDown() override
    {
        // The card goes first because it was given a plain pointer to the chat. Resetting it here
        // also ends it before the opener and the lists its callbacks write to, which are declared
        // after it and so would be destroyed before it.
        card.reset();
        chat.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<SessionCard> card;
    FakeUrlOpener opener;
    QStringList carried;
    QStringList teamed;
};

TEST_F(SessionCardTest, RowsCarryOnOrOpenAndShowTheirState)
{
    SessionCard &c = makeCard(false);
    EXPECT_TRUE(c.emptyLabel()->isVisible());
    EXPECT_EQ(c.emptyLabel()->text(), "No Claude or ChatGPT work in the last 3 days");
    EXPECT_FALSE(c.scrollArea()->isVisible());

    // One session for each choice: with both a resume id and a link, carrying on wins; with a link
    // alone, the row opens it; with neither, the row only says where the session runs.
    c.setSessions({session("carry", AgentSession::State::needsApproval, true, true),
                   session("open", AgentSession::State::idle, false, true),
                   session("term", AgentSession::State::working, false, false)});
    settle();
    EXPECT_FALSE(c.emptyLabel()->isVisible());
    const QList<SessionRow *> rows = c.sessionRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->toolTip(), "Carry this conversation on here");
    EXPECT_EQ(rows[1]->toolTip(), "Open this conversation");
    EXPECT_EQ(rows[2]->toolTip(), "Running in a terminal");
    EXPECT_EQ(rows[0]->badge()->look().text, "Approve");
    EXPECT_EQ(rows[1]->badge()->look().text, "5m");
    EXPECT_FALSE(rows[2]->badge()->isVisible()) << "a working session shows its spinner instead";
    EXPECT_TRUE(rows[2]->glyph()->isAnimating());
    EXPECT_FALSE(rows[1]->glyph()->isAnimating());

    for (SessionRow *row : rows)
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 17));
    // All three rows were clicked, yet one id is carried and one link opened: the first row's link
    // is passed over, and the terminal row does neither.
    EXPECT_EQ(carried, QStringList{"carry"});
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl("claude://code/continue?session=open"));

    // Hovered, a row that can carry on offers the team and its app in place of the badge.
    hover(rows[0]);
    EXPECT_TRUE(rows[0]->teamButton()->isVisible());
    EXPECT_TRUE(rows[0]->openButton()->isVisible());
    EXPECT_EQ(rows[0]->openButton()->toolTip(), "Open in Claude");
    EXPECT_FALSE(rows[0]->badge()->isVisible());
    rows[0]->teamButton()->click();
    EXPECT_EQ(teamed, QStringList{"carry"});
    unhover(rows[0]);
    EXPECT_TRUE(rows[0]->badge()->isVisible());
    hover(rows[1]);
    EXPECT_FALSE(rows[1]->teamButton()->isVisible()) << "nothing to carry on";

    // The same sessions again keep their rows; the working one turning idle stops its glyph.
    SessionRow *kept = rows[2];
    // Dropping "open" moves "term" from index 2 to 1. The pointer comparison below shows that the
    // row object itself survives, although the sessions passed in are new values.
    c.setSessions({session("carry", AgentSession::State::needsApproval, true, true),
                   session("term", AgentSession::State::idle, false, false)});
    settle();
    ASSERT_EQ(c.sessionRows().size(), 2);
    EXPECT_EQ(c.sessionRows()[1], kept);
    EXPECT_FALSE(kept->glyph()->isAnimating()) << "its glyph made anew, at rest";
    EXPECT_TRUE(kept->badge()->isVisible());
}

TEST_F(SessionCardTest, TeamChatsWithMessagesComeFirstAtMostFour)
{
    chat = std::make_unique<AgentChat>(false, dataDir(), AgentChatServices{});
    // Five chats compete for four rows. The clock moves between them so that they differ in time;
    // the newest, "Chat 4", comes first and "Chat 0" is left out.
    for (int i = 0; i < 5; ++i) {
        chat->newTeamChat(TeamMember::defaultPair(), std::nullopt);
        clock.advance(1000);
        // This is a copy, so the subject and message count only once storeTeamChat puts it back.
        AgentChat::Conversation c = chat->teamChatByID(chat->state().teamChatID());
        c.subject = QString("Chat %1").arg(i);
        c.messages.append(ChatMessage::make(ChatRole::user, "hello"));
        chat->storeTeamChat(c, chat->state().teamChatID());
    }
    // Starting away from the team provider lets the click below be seen to switch to it.
    chat->setProvider(ChatProvider::claude);
    SessionCard &c = makeCard(true);
    QList<TeamChatRow *> rows = c.teamChatRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(*rows[0]->conversation().subject, "Chat 4");
    EXPECT_EQ(*rows[3]->conversation().subject, "Chat 1");
    EXPECT_TRUE(child<QLabel>(&c, "sessionCardEmpty")->isHidden());

    // The id is copied before the click, so the comparison doesn't depend on the old row still
    // being there.
    const QUuid target = *rows[2]->conversation().id;
    QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(40, 17));
    EXPECT_EQ(chat->provider(), ChatProvider::team);
    EXPECT_EQ(chat->state().teamChatID(), target);
    settle();
    // Choosing a chat marks its row as current but leaves it in third place.
    EXPECT_TRUE(c.teamChatRows()[2]->isCurrent());

    // The busy notice is raised directly, with no agent turn behind it, and the row's time becomes
    // "now".
    chat->roomBusyChanged(*c.teamChatRows()[0]->conversation().id, true);
    settle();
    EXPECT_EQ(c.teamChatRows()[0]->timeText(), "now");
}

TEST_F(SessionCardTest, FollowsTheMonitorWhileShown)
{
    AgentMonitor monitor;
    // Every link counts as having a handler, whatever is installed on the machine running the
    // test.
    monitor.setHandlerCheck([](const QString &) { return true; });
    const QDateTime now = clock.now();
    // The saved record and the live one share "cli-1", so they show as a single row, whose state
    // comes from the live file.
    writeSaved("local_1.json", saved("app-1", now.addSecs(-60), now.addSecs(-60), "cli-1", "Saved work"));
    // The test's own process id stands for a process that is certain to be running.
    writeLive("1.json", live("cli-1", ownPid(), "busy"));
    monitor.claude().rescan();

    SessionCard &c = makeCard(false);
    c.follow(monitor);
    EXPECT_TRUE(monitor.isListVisible());
    ASSERT_EQ(c.sessionRows().size(), 1);
    EXPECT_EQ(c.sessionRows()[0]->session().state, AgentSession::State::working);

    // The agent finished: the row follows without a refresh by hand.
    writeLive("1.json", live("cli-1", ownPid(), "idle"));
    monitor.claude().rescan();
    settle();
    EXPECT_EQ(c.sessionRows()[0]->session().state, AgentSession::State::idle);

    // Hiding the card is enough to tell the monitor that its list is no longer seen.
    c.hide();
    EXPECT_FALSE(monitor.isListVisible());
    // The monitor is local to this test while the card belongs to the fixture, so the card must go
    // here, before the monitor it follows is destroyed.
    card.reset();
}

} // namespace
