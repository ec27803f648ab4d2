/*
 * Drives the people widgets of a team chat, namely the header, people panel, face picker, form for
 * other AIs and activity pill, and checks them against the room they act on. Each fixture test
 * first stores a chat with addChat, builds a widget on it, then clicks or types and reads the
 * result back from both the widget and the room's state. makeBusy and settle bracket the stretches
 * where the room is working. Events are processed after many clicks so that queued updates have
 * run before the checks. The memory note test needs no chat and only compares computed values.
 */
#include "ui/controls/PillButton.h"
#include "ui/controls/PillButtonStyle.h"
#include "ui/team/AddOtherAI.h"
#include "ui/controls/PopoverGuard.h"
#include "ui/team/TeamActivityPill.h"
#include "ui/team/TeamAvatarPicker.h"
#include "ui/team/TeamAvatarView.h"
#include "ui/team/TeamHeader.h"
#include "ui/team/TeamPeople.h"

#include "TeamViewTest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TeamPeopleTest : public TeamViewTest
{
protected:
    // Kinds alternate by index, so people(3) gives Ada as claude, Bo as codex and Cy as claude.
    // There are seven names, so n must not exceed 7.
    QList<TeamMember> people(int n)
    {
        const QStringList names{"Ada", "Bo", "Cy", "Dee", "Eve", "Fay", "Gus"};
        QList<TeamMember> list;
        for (int i = 0; i < n; ++i)
            list.append(member(names[i], i % 2 ? TeamMember::Kind::codex : TeamMember::Kind::claude));
        return list;
    }

    // Searches the current room only and returns a null string when nobody has that name. Look the
    // id up before a rename, because the old name no longer finds the member afterwards.
    QString idOf(const QString &name)
    {
        for (const TeamMember &m : chat->currentRoom().state().members()) {
            if (m.name == name)
                return m.id;
        }
        return {};
    }

    // An executable file in the test home's ~/.local/bin.
    QString installTool(const QString &name)
    {
        const QString bin = homeDir() + "/.local/bin";
        QDir().mkpath(bin);
        QFile file(bin + "/" + name);
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The full path is returned because the preset test expects it inside the command.
        return file.fileName();
    }
};

TEST_F(TeamPeopleTest, HeaderFacesTitleAndBadge)
{
    struct Case
    {
        int members;
        int faces;
        const char *badge;
        const char *title;
    };
    // At most three faces and two names are shown, and each counter covers its own remainder. With
    // 7 members the badge is 7 - 3 = +4 while the title ends in 7 - 2 = +5.
    const Case cases[] = {
        {2, 2, "", "Ada & Bo"},
        {4, 3, "+1", "Ada, Bo +2"},
        {7, 3, "+4", "Ada, Bo +5"},
    };
    for (const Case &c : cases) {
        addChat(people(c.members));
        TeamHeader header(*chat);
        EXPECT_EQ(header.faces()->faces().size(), c.faces) << c.members;
        EXPECT_EQ(header.faces()->badgeText(), c.badge) << c.members;
        // An empty expected badge means that the badge widget must not exist at all, not merely
        // that its text is blank.
        EXPECT_EQ(header.faces()->moreBadge() != nullptr, *c.badge != 0) << c.members;
        EXPECT_EQ(header.title(), c.title) << c.members;
        EXPECT_EQ(header.peopleButton()->toolTip(), "Who's in it: names, faces, add or remove");
        // Faces overlap by 0.28 of 58.
        const auto faces = header.faces()->faces();
        // The overlap is 58 * 0.28 = 16.24, leaving a step of 41.76, which rounds to 42. Every
        // case has at least two faces, so index 1 exists.
        EXPECT_EQ(faces[1]->x() - faces[0]->x(), 42) << c.members;
    }

    // A conversation without stored members shows the default pair.
    const QUuid bare = addChat({});
    // reset() empties the optional itself, which is a different state from a stored list with no
    // entries.
    chat->editTeamChat(bare, [](ChatConversation &conversation) {
        conversation.members.reset();
        return true;
    });
    TeamHeader header(*chat);
    EXPECT_EQ(header.title(), "Claude & Codex");
    EXPECT_EQ(header.faces()->faces().size(), 2);

    // The title pill toggles the people popover, and the closing click does not reopen it.
    header.peopleButton()->click();
    ASSERT_TRUE(header.peoplePopover()->isShown());
    EXPECT_NE(header.peoplePopover()->popover()->findChild<TeamPeople *>(), nullptr);
    header.peopleButton()->click();
    EXPECT_FALSE(header.peoplePopover()->isShown());
    // The clock has not moved since the closing click, so this one still counts as part of it and
    // must leave the popover shut.
    header.peopleButton()->click();
    EXPECT_FALSE(header.peoplePopover()->isShown());
    // Once time has passed, a click is a fresh one and opens the popover again.
    clock.advance(500);
    header.peopleButton()->click();
    EXPECT_TRUE(header.peoplePopover()->isShown());
}

TEST_F(TeamPeopleTest, RenameShowsWhatTheRoomStored)
{
    addChat(people(2));
    TeamPeople panel(*chat);
    const QString ada = idOf("Ada");
    NameField *field = panel.nameField(ada);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Ada");
    EXPECT_EQ(field->placeholderText(), "Name");

    struct Case
    {
        const char *typed;
        const char *shown;
    };
    // The rows run in order on the same member, so each result depends on the one before. Outer
    // spaces are trimmed, and 30 characters are cut to 24, ending at x. "bo" is refused because Bo
    // has that name apart from case, and a blank name is refused too; both leave the previous name
    // standing.
    const Case cases[] = {
        {"  Ada Lovelace  ", "Ada Lovelace"},
        {"Abcdefghijklmnopqrstuvwxyz1234", "Abcdefghijklmnopqrstuvwx"},
        {"bo", "Abcdefghijklmnopqrstuvwx"},
        {"   ", "Abcdefghijklmnopqrstuvwx"},
    };
    for (const Case &c : cases) {
        // The field is fetched by id before and after the commit, so the test does not rely on the
        // same widget surviving a rename.
        field = panel.nameField(ada);
        field->setText(c.typed);
        field->commit();
        field = panel.nameField(ada);
        EXPECT_EQ(chat->currentRoom().state().member(ada)->name, c.shown) << c.typed;
        EXPECT_EQ(field->text(), c.shown) << c.typed;
    }
    // Return renames as well.
    field = panel.nameField(ada);
    field->setText("Ida");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(chat->currentRoom().state().member(ada)->name, "Ida");
}

TEST_F(TeamPeopleTest, AddAndRemoveMembers)
{
    addChat(people(1));
    TeamPeople panel(*chat);
    const QString ada = idOf("Ada");
    EXPECT_FALSE(panel.removeButton(ada)->isEnabled()) << "the only member stays";
    EXPECT_EQ(panel.removeButton(ada)->accessibleName(), "Remove Ada from this chat");
    // The panel is never shown, so isVisible() would be false for any child. isVisibleTo() tells
    // whether the note would appear if the panel did.
    EXPECT_FALSE(panel.busyNote()->isVisibleTo(&panel));

    panel.addCodex()->click();
    panel.addClaude()->click();
    QCoreApplication::processEvents();
    const QList<TeamMember> members = chat->currentRoom().state().members();
    // Fatal on a mismatch, because the indexes below need three entries. New members go to the end
    // in click order: Codex at 1, Claude at 2.
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[1].kind, TeamMember::Kind::codex);
    EXPECT_EQ(members[2].kind, TeamMember::Kind::claude);
    // Compared in lower case, so a new member called "ADA" would fail as well.
    EXPECT_NE(members[2].name.toLower(), "ada");
    ASSERT_NE(panel.block(members[2].id), nullptr);
    ASSERT_TRUE(panel.removeButton(ada)->isEnabled());

    panel.removeButton(ada)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(chat->currentRoom().state().members().size(), 2);
    EXPECT_EQ(panel.block(ada), nullptr);
    // The room's state and the stored conversation are separate readings, and the removal has to
    // reach both.
    EXPECT_EQ(chat->state().teamChat().members->size(), 2) << "stored in the conversation";
}

TEST_F(TeamPeopleTest, NothingChangesTheMembersWhileTheRoomWorks)
{
    addChat(people(2));
    TeamPeople panel(*chat);
    // The panel already exists when the work starts, so its controls must follow the room's
    // changes and not just its state at construction.
    makeBusy();
    const QString ada = idOf("Ada");
    EXPECT_TRUE(panel.busyNote()->isVisibleTo(&panel));
    EXPECT_EQ(panel.busyNote()->text(), "Stop the current work to add or remove people.");
    EXPECT_FALSE(panel.addClaude()->isEnabled());
    EXPECT_FALSE(panel.addCodex()->isEnabled());
    EXPECT_FALSE(panel.nameField(ada)->isEnabled());
    // The members are read after makeBusy, so the loop also covers anyone it brings into the room.
    for (const TeamMember &m : chat->currentRoom().state().members())
        EXPECT_FALSE(panel.removeButton(m.id)->isEnabled()) << m.name.toStdString();
    EXPECT_FALSE(panel.addOther()->openButton()->isEnabled());

    settle();
    EXPECT_FALSE(panel.busyNote()->isVisibleTo(&panel));
    EXPECT_TRUE(panel.addClaude()->isEnabled());
    EXPECT_TRUE(panel.nameField(ada)->isEnabled());
}

TEST_F(TeamPeopleTest, FacePickerOpensUnderTheClickedFaceAndStoresTheChoice)
{
    addChat(people(2));
    TeamPeople panel(*chat);
    const QString ada = idOf("Ada"), bo = idOf("Bo");
    EXPECT_EQ(panel.faceButton(ada)->toolTip(), "Choose a face");
    QTest::mouseClick(panel.faceButton(ada), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.picking(), ada);
    ASSERT_NE(panel.block(ada)->findChild<TeamAvatarPicker *>(), nullptr);
    QTest::mouseClick(panel.faceButton(bo), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.picking(), bo);
    // Only one picker is open at a time: choosing Bo's face takes the picker out of Ada's block.
    EXPECT_EQ(panel.block(ada)->findChild<TeamAvatarPicker *>(), nullptr);
    TeamAvatarPicker *picker = panel.block(bo)->findChild<TeamAvatarPicker *>();
    ASSERT_NE(picker, nullptr);

    // Bo is a Codex member without a stored style: focused on pastel is marked.
    chat->editTeamChat(chat->state().teamChatID(), [&](ChatConversation &c) {
        // "unknown" matches no style, so the picker has to fall back to the default for Bo's kind.
        // The picker pointer was taken before this edit and is used right after it, so the open
        // picker must update in place.
        for (TeamMember &m : *c.members) {
            if (m.id == bo)
                m.style = "unknown";
        }
        return true;
    });
    EXPECT_TRUE(picker->isSelected(TeamAvatarStyle::focused, TeamAvatarGround::pastel));
    // A cell is marked only when style and ground both match.
    EXPECT_FALSE(picker->isSelected(TeamAvatarStyle::focused, TeamAvatarGround::night));
    EXPECT_EQ(picker->cell(TeamAvatarStyle::chatty, TeamAvatarGround::night)->toolTip(), "Chatty");
    picker->cell(TeamAvatarStyle::chatty, TeamAvatarGround::night)->click();
    QCoreApplication::processEvents();
    const TeamMember stored = *chat->currentRoom().state().member(bo);
    EXPECT_EQ(stored.style, "chatty");
    EXPECT_EQ(stored.ground, "night");
    // Fetched again because the choice may have rebuilt the block.
    picker = panel.block(bo)->findChild<TeamAvatarPicker *>();
    ASSERT_NE(picker, nullptr) << "the picker stays open on a choice";
    EXPECT_TRUE(picker->isSelected(TeamAvatarStyle::chatty, TeamAvatarGround::night));
    EXPECT_FALSE(picker->isSelected(TeamAvatarStyle::focused, TeamAvatarGround::pastel));

    // A second click on the face whose picker is open closes it, and picking() becomes empty.
    QTest::mouseClick(panel.faceButton(bo), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.picking().has_value());
}

TEST_F(TeamPeopleTest, AnotherAIFromPresetsOrTyped)
{
    addChat(people(2));
    TeamRoom &room = chat->currentRoom();
    const QString plain = homeDir() + "/notes.txt";
    QFile notes(plain);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    // The file exists but has no execute permission, which lets a case below show that existing is
    // not enough for a command.
    notes.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Kept in a named variable because the case table stores only a pointer into its bytes.
    const QByteArray plainCommand = (plain + " {prompt}").toUtf8();
    int dones = 0;
    AddOtherAI form(room, false, [&] { ++dones; });
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(form.openButton()->title(), "Add Other AI…");
    form.openButton()->click();
    ASSERT_TRUE(form.isOpen());
    // Must run before installTool below, which makes a preset appear.
    EXPECT_TRUE(form.presetButtons().isEmpty()) << "none of the tools is installed";

    struct Case
    {
        const char *name;
        const char *command;
        bool canAdd;
        bool amber;
    };
    // Adding needs both a name that is not blank and a command whose program can be run. The amber
    // hint depends on the command alone: "sleep 1" under a blank name gets the plain hint yet
    // cannot be added. An empty command is not amber, but one made of spaces is.
    const Case cases[] = {
        {"Kit", "", false, false},
        {"Kit", "   ", false, true},
        {"   ", "sleep 1", false, false},
        {"Kit", "no-such-agent-here --go", false, true},
        {"Kit", plainCommand.constData(), false, true},
        {"Kit", "   sleep {prompt}", true, false},
    };
    for (const Case &c : cases) {
        form.nameField()->setText(c.name);
        form.commandField()->setText(c.command);
        EXPECT_EQ(form.addButton()->isEnabled(), c.canAdd) << c.name << "|" << c.command;
        EXPECT_EQ(form.hint()->text(), c.amber ? "That command isn't on this computer."
                                               : "It runs in the project folder with your own sign-in; what it prints is its reply.")
            << c.command;
    }
    // Cancel keeps the typing; reopening shows it.
    form.cancelButton()->click();
    EXPECT_FALSE(form.isOpen());
    form.openButton()->click();
    EXPECT_EQ(form.commandField()->text(), "   sleep {prompt}");
    // The tab and space around the name, and the leading spaces still in the command field, must
    // be gone from the stored member.
    form.nameField()->setText("\tKit ");
    form.addButton()->click();
    ASSERT_EQ(room.state().members().size(), 3);
    EXPECT_EQ(room.state().members().last().name, "Kit");
    EXPECT_EQ(room.state().members().last().command, "sleep {prompt}");
    EXPECT_EQ(room.state().members().last().kind, TeamMember::Kind::custom);
    // One call in total, so neither opening nor cancelling the form ran the callback.
    EXPECT_EQ(dones, 1);
    EXPECT_FALSE(form.isOpen());
    // A successful add clears the fields, whereas Cancel kept them.
    EXPECT_TRUE(form.nameField()->text().isEmpty());

    // With kimi installed its preset fills the form.
    const QString kimi = installTool("kimi");
    // The form is reopened after the install, so the tools have to be looked up again and not just
    // once at construction.
    form.openButton()->click();
    ASSERT_EQ(form.presetButtons().size(), 1);
    EXPECT_EQ(form.presetButtons()[0]->text(), "Kimi");
    form.presetButtons()[0]->click();
    EXPECT_EQ(form.nameField()->text(), "Kimi");
    // The quotes keep a path containing spaces together as one program name.
    EXPECT_EQ(form.commandField()->text(), "\"" + kimi + "\" --print -c {prompt}");
    EXPECT_TRUE(form.addButton()->isEnabled());

    // Started open: no Cancel, and it stays open after an Add.
    AddOtherAI open(room, true, [] {});
    EXPECT_TRUE(open.isOpen());
    EXPECT_FALSE(open.cancelButton()->isVisibleTo(&open));
    open.nameField()->setText("Kimi two");
    // A bare program name is enough here, with no full path. The preset above was only filled in,
    // never added, so the count goes from 3 to 4.
    open.commandField()->setText("kimi {prompt}");
    open.add();
    EXPECT_TRUE(open.isOpen());
    EXPECT_EQ(room.state().members().size(), 4);
}

TEST_F(TeamPeopleTest, AddIsOffWhileTheRoomWorksAndKeepsTheForm)
{
    addChat(people(2));
    TeamRoom &room = chat->currentRoom();
    AddOtherAI form(room, false, [] {});
    form.openButton()->click();
    form.nameField()->setText("Kit");
    form.commandField()->setText("sleep {prompt}");
    ASSERT_TRUE(form.addButton()->isEnabled());
    makeBusy();
    // Counted after makeBusy, so a member it brings in is not mistaken for one added by the form.
    const auto count = room.state().members().size();
    EXPECT_FALSE(form.addButton()->isEnabled());
    // Called directly rather than through the disabled button, so add() itself must refuse while
    // the room works.
    form.add();
    EXPECT_EQ(room.state().members().size(), count) << "nothing added";
    EXPECT_EQ(form.nameField()->text(), "Kit") << "and nothing lost";
    EXPECT_TRUE(form.isOpen());
    settle();
    EXPECT_TRUE(form.addButton()->isEnabled());
}

TEST(MemoryNoteTest, ShareOfTheContextAndTidying)
{
    struct Case
    {
        std::optional<double> fraction;
        bool tidying;
        const char *text; // empty: no note
        bool amber;
    };
    // Percentages are rounded: 0.605 gives 60.5 and shows 61%, while 0.004 shows 0% and still
    // makes a note. Amber starts above 0.6, so 0.6 itself stays plain. Tidying replaces the
    // percentage and is not amber even at 0.9.
    const Case cases[] = {
        {0.61, false, "· memory 61%", true},
        {0.6, false, "· memory 60%", false},
        {0.605, false, "· memory 61%", true},
        {0.004, false, "· memory 0%", false},
        {1.0, false, "· memory 100%", true},
        {0.9, true, "· tidying its memory", false},
        {std::nullopt, true, "· tidying its memory", false},
        {std::nullopt, false, "", false},
    };
    for (const Case &c : cases) {
        const auto note = MemoryNote::make(c.fraction, c.tidying);
        // A missing note becomes a null QString, which compares equal to the empty expected text.
        // The -1 only marks a missing fraction in the failure message.
        EXPECT_EQ(note ? note->text : QString(), c.text) << c.fraction.value_or(-1) << c.tidying;
        EXPECT_EQ(note && note->amber, c.amber) << c.fraction.value_or(-1) << c.tidying;
    }
}

TEST_F(TeamPeopleTest, ActivityPillKeepsItsPlaceWhileTheRoomRests)
{
    addChat(people(2));
    TeamActivityPill pill(chat->currentRoom());
    EXPECT_FALSE(pill.showsStatus());
    EXPECT_EQ(pill.accessibleName(), "Ready");
    // The height is checked at rest, when there is no status to show, so the pill holds its space.
    EXPECT_EQ(pill.height(), 24);
    EXPECT_TRUE(pill.toolTip().isEmpty());
    makeBusy();
    EXPECT_TRUE(pill.showsStatus());
    EXPECT_EQ(pill.accessibleName(), pill.statusText());
    // The expected status is read from the room, with "Writing" standing in when the member has
    // none, so the check is not tied to one particular status.
    EXPECT_EQ(pill.toolTip(), "Sleeper: " + chat->currentRoom().memberStatus(idOf("Sleeper")).value_or("Writing"));
    settle();
}

} // namespace
