/*
 * Checks the info view and the project chip of a team chat: choosing a folder, the cross-check
 * switch, the member blocks and the menu of recent projects. Folder choices go through a
 * replaceable panel function; the fixture's version records the prompt and returns whatever the
 * test last put in answer. So answer has to be set before the click or menu action that opens the
 * panel. Results are read from the widgets and from the chat's state, and for cross-check also
 * from the saved chat.json.
 */
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillButton.h"
#include "ui/team/ProjectChip.h"
#include "ui/team/TeamConversationInfo.h"

#include "TeamViewTest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class ConversationInfoTest : public TeamViewTest
{
protected:
    void SetUp() override
    {
        TeamViewTest::SetUp();
        // The function captures this fixture and reads answer at the time of the call, so a test
        // can change the reply between two clicks. It must not outlive the fixture.
        setFolderPanel([this](QWidget *, const QString &message) {
            messages.append(message);
            return answer;
        });
    }
    void TearDown() override
    {
        // Removes the function that points into this fixture before the base class takes the rest
        // down.
        setFolderPanel({});
        TeamViewTest::TearDown();
    }

    // Creates the folder, with any missing parents, so that the path handed to the chat really
    // exists.
    QString folder(const QString &name)
    {
        const QString path = homeDir() + "/" + name;
        QDir().mkpath(path);
        return path;
    }

    // Puts a whole menu into one comparable list: a plain separator becomes "—", a separator with
    // a text, such as a section title, keeps that text, and a checked action gets " ✓".
    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts.append(a->isSeparator() && a->text().isEmpty() ? "—" : a->text() + (a->isChecked() ? " ✓" : ""));
        return texts;
    }

    QStringList messages;
    // Left empty, it acts as a cancelled panel.
    QString answer;
};

TEST_F(ConversationInfoTest, FolderChosenThroughThePanel)
{
    addChat({member("Ada", TeamMember::Kind::claude)});
    TeamConversationInfo info(*chat);
    EXPECT_FALSE(info.folderPath()->isVisibleTo(&info));
    EXPECT_EQ(info.folderButton()->title(), "Choose Folder…");

    // Cancelled: nothing changes.
    info.folderButton()->click();
    // The prompt is recorded although nothing was chosen, which proves that the panel was opened,
    // and only once.
    EXPECT_EQ(messages, QStringList{"Claude and Codex will work in this folder."});
    EXPECT_FALSE(chat->state().teamChat().folder.has_value());

    answer = folder("projects/a long folder name that has to wrap onto a second line of the popover");
    info.folderButton()->click();
    EXPECT_EQ(chat->state().teamChat().folder, answer);
    EXPECT_TRUE(info.folderPath()->isVisibleTo(&info));
    EXPECT_EQ(info.folderPath()->text(), answer);
    EXPECT_TRUE(info.folderPath()->wordWrap());
    EXPECT_EQ(info.folderButton()->title(), "Change Folder…");
    EXPECT_EQ(chat->recentFolders().first(), answer);

    makeBusy();
    // The members are working in this folder, so it can't be changed until the room is idle again.
    EXPECT_FALSE(info.folderButton()->isEnabled());
    settle();
    EXPECT_TRUE(info.folderButton()->isEnabled());
}

TEST_F(ConversationInfoTest, CrossCheckIsOnUntilTurnedOffAndSaved)
{
    addChat({member("Ada", TeamMember::Kind::claude)});
    {
        // Lives in its own scope, so that the view is gone before the second one is built. What
        // reopened shows can then come only from the chat.
        TeamConversationInfo info(*chat);
        EXPECT_TRUE(info.crossCheckSwitch()->isOn()) << "never set: on";
        info.crossCheckSwitch()->click();
    }
    EXPECT_EQ(chat->state().teamChat().crossCheck, false);
    // Read straight after the click without any wait, so the switch must have caused the save by
    // the time click() returns.
    const QJsonObject saved = QJsonDocument::fromJson(readFile("chat.json")).object();
    // Without this flag the test would pass when no saved chat has the id, since the loop would
    // then check nothing.
    bool found = false;
    for (const QJsonValue &c : saved.value("teams").toArray()) {
        // The file holds ids in capitals and without braces, while QUuid writes lower case, hence
        // the conversion.
        if (c.toObject().value("id").toString() == chat->state().teamChatID()->toString(QUuid::WithoutBraces).toUpper()) {
            found = true;
            EXPECT_EQ(c.toObject().value("crossCheck"), QJsonValue(false));
        }
    }
    EXPECT_TRUE(found);
    TeamConversationInfo reopened(*chat);
    EXPECT_FALSE(reopened.crossCheckSwitch()->isOn());
    reopened.crossCheckSwitch()->click();
    EXPECT_EQ(chat->state().teamChat().crossCheck, true) << "once written, never absent again";
}

TEST_F(ConversationInfoTest, MembersWithCommandsAndSessions)
{
    TeamMember ada = member("Ada", TeamMember::Kind::claude);
    TeamMember kit = member("Kit", TeamMember::Kind::custom);
    kit.command = "kimi --print -c {prompt}";
    TeamMember blank = member("Blank", TeamMember::Kind::custom);
    blank.command = "";
    const QUuid id = addChat({ada, kit, blank});
    // The session is set by an edit after the chat exists; index 0 is Ada, the first of the
    // members passed in.
    chat->editTeamChat(id, [](ChatConversation &c) {
        (*c.members)[0].sessionID = "5b1f0c7e";
        return true;
    });
    TeamConversationInfo info(*chat);
    struct Case
    {
        const char *name;
        const char *kind;
        const char *command;
        const char *session;
    };
    const Case cases[] = {
        {"Ada", "Claude Code", "", "5b1f0c7e"},
        {"Kit", "Other AI", "kimi --print -c {prompt}", ""},
        {"Blank", "Other AI", "", ""},
    };
    QList<QWidget *> blocks;
    // Only direct children carrying a memberID property are member blocks; other widgets in the
    // container are passed over.
    for (QWidget *w : info.members()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->property("memberID").isValid())
            blocks.append(w);
    }
    // Has to stop the test on failure, because the loop below indexes blocks and cases together up
    // to 2.
    ASSERT_EQ(blocks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        QStringList texts;
        // The labels come in child order, so the name has to be created before the kind for texts
        // 0 and 1 to match.
        for (QLabel *label : blocks[i]->findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_EQ(texts.value(0), c.name);
        EXPECT_EQ(texts.value(1), c.kind);
        auto *command = blocks[i]->findChild<QLabel *>("memberCommand");
        // A missing label counts as an empty text here, so Ada, who has no command, and Blank,
        // whose command is empty, are checked the same way.
        EXPECT_EQ(command ? command->text() : QString(), c.command) << c.name;
        if (command)
            EXPECT_EQ(command->font().styleHint(), QFont::Monospace);
        auto *session = blocks[i]->findChild<QLabel *>("memberSession");
        EXPECT_EQ(session ? session->text() : QString(), c.session) << c.name;
    }
}

TEST_F(ConversationInfoTest, ProjectChipMenuAndBusyState)
{
    addChat({member("Ada", TeamMember::Kind::claude)});
    ProjectChip chip(*chat);
    EXPECT_EQ(chip.label(), "No project");
    EXPECT_EQ(chip.symbol(), "bubble.left");
    EXPECT_EQ(chip.toolTip(), "A plain chat, not in a project");
    std::unique_ptr<QMenu> menu(chip.makeMenu(nullptr));
    EXPECT_EQ(menuTexts(menu.get()), (QStringList{"No project ✓", "—", "Choose folder…"}));

    const QString shop = folder("shop"), site = folder("site");
    answer = shop;
    // The last action is "Choose folder…", which asks the fixture's panel and gets shop.
    menu->actions().last()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chip.label(), "shop");
    EXPECT_EQ(chip.symbol(), "folder");
    EXPECT_EQ(chip.toolTip(), shop) << "a team chat's help is its path";
    chat->setFolder(site);
    menu.reset(chip.makeMenu(nullptr));
    // Newest first: site was set after shop. The section title takes a place of its own, so site
    // is action 2 and shop action 3.
    EXPECT_EQ(menuTexts(menu.get()), (QStringList{"No project", "Recent projects", "site ✓", "shop", "—", "Choose folder…"}));
    // The folder already current changes nothing, not even the order.
    menu->actions()[2]->trigger();
    EXPECT_EQ(chat->recentFolders(), (QStringList{site, shop}));
    menu->actions()[3]->trigger();
    // Picking shop moves it to the front, from site, shop to shop, site, without listing it twice.
    EXPECT_EQ(chat->recentFolders(), (QStringList{shop, site}));
    menu.reset(chip.makeMenu(nullptr));
    menu->actions()[0]->trigger();
    EXPECT_FALSE(chat->state().teamChat().folder.has_value());
    EXPECT_EQ(chat->recentFolders(), (QStringList{shop, site})) << "no project leaves the recents";

    makeBusy();
    EXPECT_FALSE(chip.isEnabled()) << "greyed while the room works";
    settle();
    EXPECT_TRUE(chip.isEnabled());
}

} // namespace
