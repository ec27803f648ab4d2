// The team chat's composer on a real chat and room, with the stand-in agents for the members.

#include "assistant/AgentChat.h"
#include "team/TeamRoom.h"
#include "ui/assistant/Composer.h"
#include "ui/controls/UsageLine.h"
#include "ui/controls/CircleSymbolButton.h"
#include "ui/controls/FileChips.h"
#include "ui/team/MentionList.h"
#include "ui/team/MicButton.h"
#include "ui/team/ProjectChip.h"
#include "ui/team/TeamComposer.h"

#include "FakeAgents.h"
#include "FakeSystemActivity.h"
#include "TestEnvironment.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets an AgentChat on its own data folder and fake claude and codex programs in the
// home folder, so a sent message travels from the composer through the room to a process. A test
// scripts the agents if their answer matters, calls open(), then types, clicks or posts, and reads
// the draft, the attachments and the messages. The composer refers to the chat, and the chat to
// the activity object, so they have to be torn down in that order.
class TeamComposerTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        agents->install("codex");
        project = homeDir() + "/project";
        // The mention tests rely on this set: the top level has docs, README.md and src, and only
        // one name starts with "pl". The files stay empty, as only their paths matter.
        for (const char *file : {"docs/plan.md", "docs/notes.txt", "README.md", "src/main.cpp"}) {
            const QString full = project + "/" + file;
            // Opening a file for writing doesn't create its folders, so they are made first.
            QDir().mkpath(QFileInfo(full).path());
            QFile f(full);
            f.open(QIODevice::WriteOnly);
        }
        AgentChatServices services;
        // A bare pointer into the fixture, so activity has to live longer than the chat.
        services.activity = &activity;
        chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
        chat->setProvider(ChatProvider::team);
    }
    void TearDown() override
    {
        // Goes first, because it was built on *chat and must not outlast it.
        composer.reset();
        if (chat) {
            for (const auto &[id, room] : chat->rooms().all()) {
                // A room that is no longer busy can still own a process, so both are asked.
                // Waiting for the process to end keeps it from running on while the chat and its
                // folders are removed.
                if (room->isBusy() || room->state().hasProcess()) {
                    room->stop();
                    waitUntil(clock, [&] { return !room->state().hasProcess(); });
                }
            }
            chat->stopAll();
        }
        chat.reset();
        // Does nothing when a test has already dropped the agents itself.
        agents.reset();
        DataFolderTest::TearDown();
    }

    // Makes a new team chat and a composer on it, then gives the field the focus, so that type()
    // and key() act as if a person were at the keyboard. Without a folder the chat belongs to no
    // project.
    void open(const QList<TeamMember> &members, std::optional<QString> folder, bool compact = false)
    {
        chat->newTeamChat(members, folder);
        composer = std::make_unique<TeamComposer>(*chat, compact);
        showAt(*composer, QSize(700, 200));
        composer->field()->setFocus();
        settle();
    }
    QUrl file(const QString &name) const
    {
        const QString full = project + "/" + name;
        return QUrl::fromLocalFile(full);
    }
    // Sends one key event per character, so the composer reacts to each intermediate draft just as
    // it does to real typing.
    void type(const QString &text) { QTest::keyClicks(composer->field(), text); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(composer->field(), k, mods); }
    // Returns copies of the current team chat's user messages, so a test has to call it again
    // after each action to see new ones.
    QList<ChatMessage> personMessages() const
    {
        QList<ChatMessage> found;
        for (const ChatMessage &m : chat->state().teamChat().messages)
            if (m.role == ChatRole::user)
                found.append(m);
        return found;
    }
    // The button's container is what gets hidden. isHidden() tells whether it was hidden on
    // purpose, and doesn't depend on the window being on screen.
    bool sendShown() const { return !composer->sendButton()->parentWidget()->isHidden(); }
    QStringList rowNames() const
    {
        QStringList names;
        for (const MentionCandidate &item : composer->mentionList()->items())
            names.append(MentionList::rowTexts(item).first);
        return names;
    }
    bool listShown() const { return !composer->mentionList()->isHidden(); }

    // Members are destroyed in reverse order, so even without TearDown the composer would go
    // before the chat, and the chat before the agents and the activity.
    FakeSystemActivity activity;
    std::unique_ptr<FakeAgents> agents;
    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<TeamComposer> composer;
    QString project;
};

TEST_F(TeamComposerTest, SendShowsForTextOrFilesAndReturnSendsOnlyWhatTheRoomCanTake)
{
    // Claude answers with a single result line, so the message sent at the end of the test gets a
    // quick reply.
    agents->stream("claude", {jsonLine({{"type", "result"}, {"result", "ok"}, {"is_error", false}})});
    open(TeamMember::defaultPair(), project);
    auto *mic = composer->findChild<MicButton *>("micButton");
    ASSERT_NE(mic, nullptr) << "the voice message button stands in the send button's place";
    EXPECT_FALSE(mic->isHidden());
    EXPECT_FALSE(sendShown());
    auto *voice = new QWidget;
    voice->setObjectName("voice");
    composer->setVoiceControls(voice);

    struct Case
    {
        const char *draft;
        bool withFile;
        bool sendShown;
    };
    // White space alone counts as nothing to send, but a file makes the same blank draft sendable.
    for (const Case &c : {Case{"", false, false}, Case{"  \n ", false, false}, Case{"  ", true, true}, Case{"hi", false, true}}) {
        SCOPED_TRACE(c.draft);
        chat->setDraft(c.draft);
        // One composer serves all the cases, so a file left from the case before has to go first.
        for (const QUrl &url : composer->attachments())
            composer->removeAttachment(url);
        if (c.withFile)
            composer->addChosenFiles({file("README.md")});
        settle();
        EXPECT_EQ(sendShown(), c.sendShown);
        EXPECT_EQ(voice->isHidden(), c.sendShown) << "the voice control takes the send button's place";
        EXPECT_EQ(composer->sendButton()->isEnabled(), c.sendShown);
    }

    // Only white space: Return does nothing.
    chat->setDraft(" \n");
    for (const QUrl &url : composer->attachments())
        composer->removeAttachment(url);
    key(Qt::Key_Return);
    // The draft is untouched: the Return neither sent it nor added another line break.
    EXPECT_EQ(chat->draft(), " \n");
    EXPECT_TRUE(personMessages().isEmpty());

    // Spaces and one file: the empty text goes with the file's path, and both are cleared.
    chat->setDraft("  ");
    composer->addChosenFiles({file("README.md")});
    QTest::mouseClick(composer->sendButton(), Qt::LeftButton);
    ASSERT_EQ(personMessages().size(), 1);
    // The text is trimmed before it is sent, so two spaces become an empty text and the message
    // consists of its file.
    EXPECT_EQ(personMessages().first().text, "");
    // Must hold before the next line, which dereferences files without asking whether it has a
    // value.
    ASSERT_EQ(personMessages().first().files.value_or(QStringList()).size(), 1);
    EXPECT_TRUE(personMessages().first().files->first().endsWith("README.md"));
    EXPECT_EQ(chat->draft(), "");
    EXPECT_TRUE(composer->attachments().isEmpty());
    EXPECT_EQ(composer->chips()->chipCount(), 0);
}

TEST_F(TeamComposerTest, NothingIsSentWithoutAnAgentThatCanRun)
{
    open(TeamMember::defaultPair(), project);
    chat->setDraft("hello");
    settle();
    EXPECT_EQ(composer->prompt(), "Message");
    // No agent installed: no lead, so the room takes nothing; draft and files stay.
    agents.reset();
    QFile::remove(homeDir() + "/.local/bin/claude");
    QFile::remove(homeDir() + "/.local/bin/codex");
    // Comes after the two programs are removed; with the reset done earlier, a lookup in between
    // could still find them.
    AgentExecutables::resetForTesting();
    composer->addChosenFiles({file("README.md")});
    settle();
    // Having a text and a file isn't enough: the room must also have a member that can run.
    EXPECT_FALSE(composer->canSend());
    // Called directly, so that send() itself has to refuse, rather than a disabled button keeping
    // the click away.
    composer->send();
    EXPECT_EQ(chat->draft(), "hello");
    EXPECT_EQ(composer->attachments().size(), 1);
    EXPECT_TRUE(personMessages().isEmpty());
}

TEST_F(TeamComposerTest, WhileTheRoomWorksAMessageIsQueuedAndStopEndsTheWork)
{
    // Keeps the agent at work without an answer, so the room stays busy until the test stops it.
    agents->stream("claude", {"@sleep 20"});
    open(TeamMember::defaultPair(), project);
    EXPECT_TRUE(composer->stopButton()->isHidden());
    type("first");
    key(Qt::Key_Return);
    TeamRoom &room = chat->currentRoom();
    ASSERT_TRUE(waitUntil(clock, [&] { return room.isBusy(); }));
    settle();
    EXPECT_EQ(composer->prompt(), "Jump in…");
    EXPECT_FALSE(composer->stopButton()->isHidden());
    composer->field()->setFocus();
    settle();
    // Checked apart from the ring, which needs both focus and a busy room, so a failure shows
    // which of the two was missing.
    ASSERT_TRUE(composer->field()->hasFocus());
    EXPECT_TRUE(composer->ringShown()) << "the ring shows while the room works and the field has the focus";

    type("second");
    key(Qt::Key_Return);
    const QList<ChatMessage> sent = personMessages();
    ASSERT_EQ(sent.size(), 2);
    // queued is optional; both no value and false mean that the message isn't waiting.
    EXPECT_NE(sent.at(0).queued, true) << "the first went out at once";
    EXPECT_EQ(sent.at(1).queued, true) << "the second waits for its member";

    QTest::mouseClick(composer->stopButton(), Qt::LeftButton);
    // Stopping takes effect only after the process has ended, so the idle look is checked after a
    // wait.
    ASSERT_TRUE(waitUntil(clock, [&] { return !room.isBusy(); }));
    settle();
    EXPECT_TRUE(composer->stopButton()->isHidden());
    EXPECT_EQ(composer->prompt(), "Message");
    EXPECT_FALSE(composer->ringShown());
}

TEST_F(TeamComposerTest, KeysMoveTheHighlightAndPickWhileTheMentionListIsOpen)
{
    open(TeamMember::defaultPair(), project);
    // "@c" fits both Claude and Codex and may fit files as well, so the number of rows is read
    // rather than assumed.
    type("ask @c");
    ASSERT_TRUE(listShown());
    ASSERT_GE(rowNames().size(), 2);
    EXPECT_EQ(rowNames().mid(0, 2), QStringList({"Claude", "Codex"}));
    const int rows = int(rowNames().size());

    // Up on the first stays; Down walks to the last and stays there.
    key(Qt::Key_Up);
    EXPECT_EQ(composer->highlighted(), 0);
    // From row 0 the last row is rows - 1 presses away; the three extra ones prove that the
    // highlight neither wraps nor runs past the end.
    for (int i = 0; i < rows + 2; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(composer->highlighted(), rows - 1);
    // The composer and the list each report a highlight, and the two must agree, or Return would
    // pick a row other than the one shown.
    EXPECT_EQ(composer->mentionList()->highlighted(), rows - 1);
    key(Qt::Key_Up);
    EXPECT_EQ(composer->highlighted(), rows - 2);

    // Shift+Return adds a line break at the end even with the list open (and the query ends).
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(chat->draft(), "ask @c\n");
    EXPECT_FALSE(listShown());
    // Removes the line break, so the draft ends in "@c" again and the query is back.
    key(Qt::Key_Backspace);
    ASSERT_TRUE(listShown());
    EXPECT_EQ(composer->highlighted(), 0) << "every change of the draft goes back to the first row";

    // Return picks the highlighted row though the draft could be sent.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    // Down went from row 0, Claude, to row 1, Codex. The pick replaces "@c" and adds a space,
    // which ends the query and closes the list.
    EXPECT_EQ(chat->draft(), "ask @Codex ");
    EXPECT_FALSE(listShown());
    EXPECT_TRUE(personMessages().isEmpty());

    // Tab picks as well; earlier mentions stay as typed.
    type("and @cl");
    ASSERT_TRUE(listShown());
    EXPECT_EQ(rowNames().first(), "Claude");
    key(Qt::Key_Tab);
    // Only the query at the end, "@cl", is replaced; "@Codex" earlier in the draft is left alone.
    EXPECT_EQ(chat->draft(), "ask @Codex and @Claude ");
    // Tab would normally move the focus to the next widget; with the list open the composer has to
    // keep it for itself.
    EXPECT_TRUE(composer->field()->hasFocus());

    // With the list closed, Up and Down are the field's and Return sends.
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    EXPECT_EQ(chat->draft(), "ask @Codex and @Claude ");
    key(Qt::Key_Return);
    ASSERT_EQ(personMessages().size(), 1);
    // The space that the last pick added is trimmed away on sending.
    EXPECT_EQ(personMessages().first().text, "ask @Codex and @Claude");
}

TEST_F(TeamComposerTest, EscapeClosesTheListUntilTheDraftChanges)
{
    open(TeamMember::defaultPair(), project);
    type("@co");
    ASSERT_TRUE(listShown());
    key(Qt::Key_Escape);
    EXPECT_FALSE(listShown());
    // closedAt holds the whole draft at the time of Escape, and the list stays shut only while the
    // draft equals it. So "@cod" opens the list, going back to "@co" hides it, and "@c" opens it
    // again.
    EXPECT_EQ(composer->closedAt(), QString("@co"));
    type("d");
    EXPECT_TRUE(listShown()) << "one more character opens it again";
    key(Qt::Key_Backspace);
    EXPECT_FALSE(listShown()) << "back at the text it was closed at";
    key(Qt::Key_Backspace);
    EXPECT_TRUE(listShown());
    // Closed, Escape is passed on and changes nothing.
    chat->setDraft("plain");
    key(Qt::Key_Escape);
    // Had Escape been taken as closing the list here too, this would now read "plain".
    EXPECT_EQ(composer->closedAt(), QString("@co"));
}

TEST_F(TeamComposerTest, FilesOfTheProjectAreOfferedAfterThePeopleAndAClickPicksOne)
{
    open(TeamMember::defaultPair(), project);
    type("see @pl");
    ASSERT_TRUE(listShown());
    ASSERT_EQ(composer->mentionList()->items().size(), 1);
    const auto texts = MentionList::rowTexts(composer->mentionList()->items().first());
    EXPECT_EQ(texts.first, "plan.md");
    EXPECT_EQ(texts.second, "docs");
    QTest::mouseClick(composer->mentionList(), Qt::LeftButton, {}, composer->mentionList()->rowRect(0).center());
    // The row shows the name and folder apart, but the draft gets the path relative to the
    // project, which tells files of the same name apart.
    EXPECT_EQ(chat->draft(), "see @docs/plan.md ");
    EXPECT_FALSE(listShown());

    // A lone "@": every member, then the top level of the project.
    chat->setDraft("@");
    // The draft was set on the chat rather than typed, so the composer is given time to take it
    // over before its rows are read.
    settle();
    const QStringList names = rowNames();
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(0, 2), QStringList({"Claude", "Codex"}));
    // The order of the top-level entries is left open. Files inside folders, such as plan.md, must
    // not appear until something is typed after the "@".
    for (const QString &top : names.mid(2))
        EXPECT_TRUE(top == "docs" || top == "README.md" || top == "src") << top.toStdString();
    EXPECT_EQ(MentionList::rowTexts(composer->mentionList()->items().at(2)).second, "") << "top level: no folder text";
}

TEST_F(TeamComposerTest, AChatWithoutAProjectOffersPeopleOnly)
{
    open(TeamMember::defaultPair(), std::nullopt);
    type("@");
    EXPECT_EQ(rowNames(), QStringList({"Claude", "Codex"}));
    // "@x" fits neither member, and with no project there are no files to offer, so the list hides
    // instead of showing empty.
    type("x");
    EXPECT_FALSE(listShown());
}

TEST_F(TeamComposerTest, FilesJoinOnceFromThePanelADropOrAPasteAndLeaveByTheirChip)
{
    open(TeamMember::defaultPair(), project);
    const QUrl readme = file("README.md");
    const QUrl plan = file("docs/plan.md");

    // No value stands for a cancelled panel, which is different from a panel that returns an empty
    // list.
    composer->chooseFiles = [] { return std::optional<QList<QUrl>>(); };
    // Takes the focus away first, so that the focus check further down proves that adding files
    // brings it back.
    composer->field()->clearFocus();
    QTest::mouseClick(composer->addButton(), Qt::LeftButton);
    EXPECT_TRUE(composer->attachments().isEmpty()) << "a cancelled panel changes nothing";

    // readme is given twice but joins once, and the order of first appearance is kept.
    composer->chooseFiles = [&] { return std::optional<QList<QUrl>>({readme, readme, plan}); };
    QTest::mouseClick(composer->addButton(), Qt::LeftButton);
    EXPECT_EQ(composer->attachments(), QList<QUrl>({readme, plan}));
    EXPECT_EQ(composer->chips()->chipCount(), 2);
    EXPECT_TRUE(composer->field()->hasFocus()) << "the field takes the focus after the panel";

    // A real drop on the field: only new file URLs join.
    QMimeData data;
    // One file that is already attached, one web address and one new file: only the last may join.
    data.setUrls({plan, QUrl("https://example.com/x"), file("src/main.cpp")});
    // The field scrolls, so drag and drop events reach its viewport rather than the field widget
    // itself.
    QWidget *target = composer->field()->viewport();
    // Qt delivers a drop only where the drag was accepted on entering, so the test sends both
    // events in that order.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(composer->attachments(), QList<QUrl>({readme, plan, file("src/main.cpp")}));
    EXPECT_EQ(chat->draft(), "") << "the drop is not typed into the field";

    // The window's pasted picture: a URL joins (once); anything else is ignored.
    const QUrl pasted = QUrl::fromLocalFile(path("Chat/Attachments/Pasted/Pasted 1.png"));
    // The picture isn't written to disk here; joining goes by the URL alone. Three files plus this
    // one, posted twice, make four.
    TeamPastedImage::center().post(pasted);
    TeamPastedImage::center().post(pasted);
    TeamPastedImage::center().post(QStringLiteral("not a file"));
    EXPECT_EQ(composer->attachments().size(), 4);
    EXPECT_EQ(composer->attachments().last(), pasted);

    // The chip's own remove button.
    auto buttons = composer->chips()->findChildren<QAbstractButton *>("removeAttachment");
    ASSERT_EQ(buttons.size(), 4);
    // The buttons follow the order of the attachments, so the first one removes README.md.
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    settle();
    EXPECT_EQ(composer->attachments(), QList<QUrl>({plan, file("src/main.cpp"), pasted}));
    EXPECT_EQ(composer->chips()->chipCount(), 3);

    // Another chat: its composer starts without them.
    const QUuid first = *chat->state().teamChatID();
    chat->newTeamChat(TeamMember::defaultPair(), project);
    EXPECT_TRUE(composer->attachments().isEmpty());
    composer->addChosenFiles({readme});
    chat->selectTeamChat(first);
    // Attachments aren't kept per chat: returning to the first chat doesn't bring back the three
    // files it had when it was left.
    EXPECT_TRUE(composer->attachments().isEmpty());
}

TEST_F(TeamComposerTest, TheProjectChipShowsAndSetsTheTeamChatsFolderWhateverThePanelShows)
{
    // The panel's own chat is with Claude, in "site", with two messages.
    const QString site = homeDir() + "/site";
    QDir().mkpath(site);
    chat->setProvider(ChatProvider::claude);
    chat->setFolder(site);
    // A copy is changed here, and it takes effect only when setConversation stores it again.
    ChatConversation claude = chat->state().conversation(ChatProvider::claude);
    claude.messages = {ChatMessage::make(ChatRole::user, "hello"), ChatMessage::make(ChatRole::assistant, "hi")};
    chat->state().setConversation(claude, ChatProvider::claude);
    // This member's command writes the folder it runs in to a file in the home folder, which the
    // end of the test reads.
    TeamMember helper = TeamMember::make(TeamMember::Kind::custom, {}, QString("Helper"), QString("pwd > \"$HOME/ran-in\""));
    open({helper}, std::nullopt);
    // Claude is chosen again after the team chat is made, so the panel and the composer now stand
    // on different conversations.
    chat->setProvider(ChatProvider::claude);
    QCoreApplication::processEvents();
    ProjectChip *chip = composer->projectChip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), "No project") << "the team chat has no folder, whatever Claude's chat has";
    EXPECT_EQ(chip->symbol(), "bubble.left");

    // Builds a new menu each time, so that it reflects the current folder, and returns false when
    // no action has the text, which makes the caller's ASSERT fail instead of skipping the choice
    // unnoticed.
    const auto choose = [&](const QString &text) {
        std::unique_ptr<QMenu> menu(chip->makeMenu(nullptr));
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    };
    {
        // The menu opens in the panel's dark look, its texts light.
        std::unique_ptr<QMenu> menu(chip->makeMenu(nullptr));
        // Applies the style sheet and palette before the picture is taken, which would otherwise
        // happen only on showing.
        menu->ensurePolished();
        const QImage look = menu->grab().toImage();
        ASSERT_FALSE(look.isNull());
        // Sampled near the right edge, away from where the texts begin, so the point shows the
        // background.
        EXPECT_LT(qGray(look.pixel(look.width() - 4, look.height() / 2)), 70) << "a dark menu";
        int brightest = 0;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                brightest = std::max(brightest, qGray(look.pixel(x, y)));
        EXPECT_GT(brightest, 180) << "light texts";
    }
    // Offered in the menu because setFolder(site) above made it a recent project, although that
    // was done for Claude's chat.
    ASSERT_TRUE(choose("site"));
    EXPECT_EQ(chat->state().teamChat().folder, site);
    EXPECT_EQ(chip->label(), "site");
    ASSERT_TRUE(choose("No project"));
    EXPECT_FALSE(chat->state().teamChat().folder.has_value());
    EXPECT_EQ(chip->label(), "No project");
    EXPECT_GE(chip->width(), chip->sizeHint().width()) << "the chip's label is never cut";
    const ChatConversation still = chat->state().conversation(ChatProvider::claude);
    EXPECT_EQ(still.folder, site) << "Claude's conversation keeps its folder";
    EXPECT_EQ(still.messages.size(), 2) << "and its messages";
    EXPECT_EQ(chat->provider(), ChatProvider::claude);

    // A team chat without a folder: its members work in the chat folder, never the data folder.
    chat->setProvider(ChatProvider::team);
    chat->currentRoom().send("where are you", false, TeamRoom::Everyone{}, std::nullopt, {});
    // Waits for the file and for the idle room: the shell creates the file before pwd writes into
    // it, so its mere existence doesn't mean it can be read yet.
    ASSERT_TRUE(waitUntil(clock, [&] { return QFile::exists(homeDir() + "/ran-in") && !chat->currentRoom().isBusy(); }));
    QFile ran(homeDir() + "/ran-in");
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    const QString where = QString::fromUtf8(ran.readAll()).trimmed();
    // Canonical paths are compared because a link on the way could make pwd spell the same folder
    // differently.
    EXPECT_EQ(QDir(where).canonicalPath(), QDir(path("Chat")).canonicalPath());
    EXPECT_NE(QDir(where).canonicalPath(), QDir(dataDir()).canonicalPath());
}

TEST_F(TeamComposerTest, TheTranscriptUnderTheComposerDoesNotReadThroughItsField)
{
    chat->newTeamChat({TeamMember::make(TeamMember::Kind::codex, {})}, project);
    // Bright transcript text behind the whole composer, as when the transcript scrolls under it.
    QWidget behind;
    behind.setAutoFillBackground(true);
    QPalette white = behind.palette();
    white.setColor(QPalette::Window, Qt::white);
    behind.setPalette(white);
    // Belongs to the local widget instead of the fixture's composer, so it is deleted at the end
    // of the test, before TearDown destroys the chat.
    auto *view = new TeamComposer(*chat, false, &behind);
    showAt(behind, QSize(700, 200));
    view->setGeometry(behind.rect());
    settle();
    const QImage shot = behind.grab().toImage();
    QWidget *group = view->findChild<QWidget *>("fieldGroup");
    ASSERT_NE(group, nullptr);
    // A point of the field's glass right of its placeholder and left of its button.
    const QPoint inside = group->mapTo(&behind, QPoint(group->width() * 2 / 3, group->height() / 2));
    EXPECT_LT(qGray(shot.pixel(inside)), 90) << "the field stays dark over the transcript";
}

TEST_F(TeamComposerTest, TheCompactComposerIgnoresPastesAndHangsNothingBelowItsRow)
{
    struct Case
    {
        bool compact;
        QList<TeamMember> members;
        bool usage;
        // The padding goes with what hangs under the row: 30 with a usage line, 14 with only the
        // project chip, 0 for the compact composer, which has neither.
        int bottom;
    };
    TeamMember codex = TeamMember::make(TeamMember::Kind::codex, {});
    TeamMember custom = TeamMember::make(TeamMember::Kind::custom, {}, QString("Helper"), QString("helper-agent"));
    for (const Case &c : {Case{false, {codex}, true, 30}, Case{false, {custom}, false, 14}, Case{true, {codex}, false, 0}}) {
        SCOPED_TRACE(c.compact ? "compact" : c.members.first().name.toStdString());
        // Without this the old composer would still be there while open() makes the next chat, as
        // it is replaced only after the new one has been built.
        composer.reset();
        open(c.members, project, c.compact);
        EXPECT_EQ(composer->projectChip() != nullptr, !c.compact);
        EXPECT_EQ(composer->usageLine() != nullptr, c.usage);
        EXPECT_EQ(composer->bottomPadding(), c.bottom);
        TeamPastedImage::center().post(QUrl::fromLocalFile(path("Chat/Attachments/Pasted/Pasted 2.png")));
        // Each round has a new composer without attachments, so the count is 1, not a running
        // total; the compact one doesn't take the picture at all.
        EXPECT_EQ(composer->attachments().size(), c.compact ? 0 : 1);
        if (composer->projectChip()) {
            const QRect chip = composer->projectChip()->geometry();
            EXPECT_GT(chip.top(), composer->findChild<QWidget *>("fieldGroup")->mapTo(composer.get(), QPoint(0, 0)).y())
                << "the project chip hangs below the row";
        }
    }
}

} // namespace
