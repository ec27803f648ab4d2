/*
 * Runs the team chat list and its new-chat popover on the fixture's chat, and checks both what the
 * widgets show and what ends up in the chat's state. A test first adds chats, then builds a
 * TeamChatListView on the same chat, finds rows by conversation id and acts through context menus,
 * clicks and buttons. Order is part of what is tested: newest first, pinned chats on top. The
 * fixture's clock is moved by hand where two chats need different times.
 */
#include "ui/controls/PillButtonStyle.h"
#include "ui/controls/SymbolButton.h"
#include "ui/team/ChatFaces.h"
#include "ui/team/ChatRow.h"
#include "ui/team/PreviewLines.h"
#include "ui/team/NewChat.h"
#include "ui/controls/PopoverGuard.h"
#include "ui/team/TeamAvatarView.h"
#include "ui/team/TeamChatListView.h"

#include "TeamViewTest.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ChatListTest : public TeamViewTest
{
protected:
    // Looks a row up by conversation id because positions shift with age and pins. Gives null when
    // no row has the id, so a caller that dereferences the result at once relies on the chat being
    // listed.
    ChatRow *rowOf(TeamChatListView &list, const QUuid &id)
    {
        for (ChatRow *row : list.rows()) {
            if (row->conversation().id == id)
                return row;
        }
        return nullptr;
    }

    // Marks disabled actions in the text itself, so that one list comparison checks wording, order
    // and enabled state together.
    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts.append(a->text() + (a->isEnabled() ? "" : " (disabled)"));
        return texts;
    }
};

TEST_F(ChatListTest, RowsShowTitlesFacesAndBadges)
{
    struct Case
    {
        const char *name;
        QStringList people;
        const char *title;
        // Number of avatars drawn, not of members: five people give two faces, and the other three
        // are counted in the badge.
        int faces;
        // An empty string means that no badge widget may exist at all, not merely that its text is
        // empty.
        const char *badge;
    };
    const Case cases[] = {
        {"no members", {}, "Team", 1, ""},
        {"one", {"Ada"}, "Ada", 1, ""},
        {"two", {"Ada", "Bo"}, "Ada & Bo", 2, ""},
        {"five", {"Ada", "Bo", "Cy", "Dee", "Eve"}, "Ada, Bo +3", 2, "+3"},
    };
    // Filled in the order of the cases, so ids[i] belongs to cases[i] whatever order the list
    // shows.
    QList<QUuid> ids;
    for (const Case &c : cases) {
        QList<TeamMember> members;
        for (const QString &name : c.people)
            members.append(member(name, TeamMember::Kind::claude));
        ids.append(addChat(members));
        // Takes the member list away altogether, which is a different state from an empty list.
        // Such a chat is titled "Team" and still gets one face.
        if (c.people.isEmpty())
            chat->editTeamChat(ids.last(), [](ChatConversation &conversation) {
                conversation.members.reset();
                return true;
            });
    }
    TeamChatListView list(*chat);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        ChatRow *row = rowOf(list, ids[int(i)]);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->title(), c.title) << c.name;
        EXPECT_EQ(row->toolTip(), c.title) << c.name;
        EXPECT_EQ(row->faces()->faces().size(), c.faces) << c.name;
        EXPECT_EQ(row->faces()->badgeText(), c.badge) << c.name;
        // *c.badge is the first character of the text, which is 0 for "", so the badge must exist
        // exactly for the cases that name one.
        EXPECT_EQ(row->faces()->badge() != nullptr, *c.badge != 0) << c.name;
        EXPECT_EQ(row->preview()->text(), "No messages yet") << c.name;
    }
    // No members: one face of nobody, drawn classic on pastel.
    TeamAvatarView *nobody = rowOf(list, ids[0])->faces()->faces().first();
    EXPECT_FALSE(nobody->member().has_value());
    EXPECT_EQ(nobody->look(), (TeamAvatarLook{TeamAvatarStyle::classic, TeamAvatarGround::pastel}));
    EXPECT_EQ(nobody->width(), 38);
    // Two faces at 0.7 of the size, the second offset right and down.
    const QList<TeamAvatarView *> pair = rowOf(list, ids[2])->faces()->faces();
    // 0.7 of the single face's 38 is 26.6, rounded up to 27.
    EXPECT_EQ(pair[0]->width(), 27);
    EXPECT_GT(pair[1]->x(), pair[0]->x() + 12);
    EXPECT_GT(pair[1]->y(), pair[0]->y() + 11);
}

TEST_F(ChatListTest, SubjectsPinsSelectionAndOrder)
{
    const QUuid older = addChat({member("Ada", TeamMember::Kind::claude)}, QStringLiteral("/work/shop"));
    // Puts a minute between the two chats, so that newest first has only one right answer.
    clock.advance(60000);
    const QUuid newer = addChat({member("Bo", TeamMember::Kind::codex)});
    chat->editTeamChat(older, [](ChatConversation &c) {
        c.subject = QStringLiteral("Checkout bug");
        return true;
    });
    TeamChatListView list(*chat);
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0]->conversation().id, newer) << "newest first";
    ChatRow *row = rowOf(list, older);
    EXPECT_EQ(row->title(), "Checkout bug");
    // The row's title is the subject alone; the tooltip adds the members, who would otherwise not
    // be named.
    EXPECT_EQ(row->toolTip(), "Checkout bug · Ada");
    EXPECT_FALSE(row->isSelected());
    // The chat added last is the selected one. The older row therefore starts unselected, and the
    // click at the end has something to change.
    EXPECT_TRUE(rowOf(list, newer)->isSelected());
    EXPECT_FALSE(row->pinMark()->isVisibleTo(row));

    // Pin from the context menu: the row moves to the top and offers to unpin.
    std::unique_ptr<QMenu> menu(row->makeMenu(nullptr));
    EXPECT_EQ(menuTexts(menu.get()), (QStringList{"Pin Chat", "Delete Chat"}));
    // Actions are reached by position; the text check just before confirms that 0 is the pin and 1
    // the deletion.
    menu->actions()[0]->trigger();
    EXPECT_EQ(chat->teamChatByID(older).pinned, true);
    ASSERT_EQ(list.rows()[0]->conversation().id, older);
    // Fetched again from the top of the list, so the checks below don't depend on the same widget
    // having been kept through the move.
    row = list.rows()[0];
    EXPECT_TRUE(row->pinMark()->isVisibleTo(row));
    menu.reset(row->makeMenu(nullptr));
    EXPECT_EQ(menu->actions()[0]->text(), "Unpin Chat");
    menu->actions()[0]->trigger();
    // The pin is an optional value: true while pinned, and back to no value, not false, once
    // unpinned.
    EXPECT_FALSE(chat->teamChatByID(older).pinned.has_value()) << "unpinning stores no value";

    // A click selects.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(chat->state().teamChatID(), older);
    EXPECT_TRUE(row->isSelected());
}

TEST_F(ChatListTest, DeleteIsRefusedWhileTheRoomWorks)
{
    const QUuid keep = addChat({member("Ada", TeamMember::Kind::claude)});
    const QUuid work = addChat({member("Bo", TeamMember::Kind::codex)});
    TeamChatListView list(*chat);
    // No chat is named here: it is the one added last, and so selected, whose row turns to
    // working.
    makeBusy();
    ChatRow *row = rowOf(list, work);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isWorking());
    EXPECT_FALSE(row->timeLabel()->isVisibleTo(row)) << "no time stamp while it works";
    std::unique_ptr<QMenu> menu(row->makeMenu(nullptr));
    // Only deletion is held back by the work; pinning stays possible.
    EXPECT_EQ(menuTexts(menu.get()), (QStringList{"Pin Chat", "Delete Chat (disabled)"}));

    settle();
    ASSERT_FALSE(row->isWorking());
    EXPECT_TRUE(row->timeLabel()->isVisibleTo(row));
    menu.reset(row->makeMenu(nullptr));
    // Must hold before the trigger: a disabled QAction ignores trigger(), and the counts below
    // would then fail for a misleading reason.
    ASSERT_TRUE(menu->actions()[1]->isEnabled());
    menu->actions()[1]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chat->state().teamChats().size(), 1);
    EXPECT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0]->conversation().id, keep);
}

TEST_F(ChatListTest, NewChatPicksPeopleAndStartsInListOrder)
{
    // The members of this chat are the people that the new-chat sheet offers below.
    addChat({member("Ada", TeamMember::Kind::claude), member("Bo", TeamMember::Kind::codex)});
    TeamChatListView list(*chat);
    EXPECT_EQ(list.newChatButton()->toolTip(), "New chat: one of them, or a group");
    list.newChatButton()->click();
    ASSERT_TRUE(list.newChatPopover()->isShown());
    auto *popup = list.newChatPopover()->popover()->findChild<NewChat *>();
    ASSERT_NE(popup, nullptr);
    NewChat &sheet = *popup;
    ASSERT_EQ(sheet.people().size(), 2);
    EXPECT_EQ(sheet.people()[0].name, "Ada");
    EXPECT_FALSE(sheet.startButton()->isEnabled());
    EXPECT_EQ(sheet.startButton()->text(), "Start Chat");
    // The button that can't be pressed says what it waits for.
    ASSERT_NE(sheet.startHint(), nullptr);
    EXPECT_FALSE(sheet.startHint()->isHidden());
    EXPECT_EQ(sheet.startHint()->text(), "Pick who joins to start a chat.");

    const QString bo = sheet.people()[1].id;
    QTest::mouseClick(sheet.personRow(bo), Qt::LeftButton, {}, QPoint(60, 10));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.picked().contains(bo));
    EXPECT_TRUE(sheet.startButton()->isEnabled());
    EXPECT_EQ(sheet.startButton()->text(), "Start Chat");
    EXPECT_TRUE(sheet.startHint()->isHidden());
    EXPECT_EQ(sheet.personRow(bo)->findChild<SymbolButton *>("pickMark")->symbol(), "checkmark.circle.fill");

    // Two new Claude Code people get names of their own and are picked.
    sheet.add(TeamMember::Kind::claude);
    sheet.add(TeamMember::Kind::claude);
    ASSERT_EQ(sheet.people().size(), 4);
    // Compared in lower case, so a new name that differs from "Ada" only in its capitals counts as
    // a clash too.
    EXPECT_NE(sheet.people()[2].name.toLower(), "ada");
    EXPECT_NE(sheet.people()[2].name, sheet.people()[3].name);
    // Bo and the two new people; with more than one picked, the button's text changes from "Start
    // Chat" to "Start Group".
    EXPECT_EQ(sheet.picked().size(), 3);
    EXPECT_EQ(sheet.startButton()->text(), "Start Group");

    // Ada picked last still comes first.
    sheet.toggle(sheet.people()[0].id);
    // A second toggle takes the second new person out again. Bo, the first new person and Ada
    // remain, picked in that order.
    sheet.toggle(sheet.people()[3].id);
    // Built before the click, because starting closes the popover that holds the sheet, and the
    // sheet shouldn't be read after that.
    const QStringList want{"Ada", "Bo", sheet.people()[2].name};
    sheet.startButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.newChatPopover()->isShown()) << "done closes the popover";
    ASSERT_EQ(chat->state().teamChats().size(), 2);
    const ChatConversation started = chat->state().teamChats().first();
    EXPECT_EQ(started.id, chat->state().teamChatID());
    QStringList names;
    for (const TeamMember &m : started.members.value_or(QList<TeamMember>()))
        names.append(m.name);
    EXPECT_EQ(names, want);
    EXPECT_FALSE(started.folder.has_value());
    EXPECT_EQ(list.rows().first()->conversation().id, started.id);

    // Nobody picked: nothing starts.
    clock.advance(1000);
    list.newChatButton()->click();
    NewChat *again = list.newChatPopover()->popover()->findChild<NewChat *>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->picked().isEmpty()) << "each opening starts afresh";
    // Called directly: with nobody picked the button is disabled, so a click would never reach the
    // check that start() makes itself.
    again->start();
    EXPECT_EQ(chat->state().teamChats().size(), 2);
}

} // namespace
