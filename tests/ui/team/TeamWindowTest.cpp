/*
 * Drives the Team window inside the test process and checks it through its own widgets. The
 * fixture supplies an AgentChat over a temporary data folder; a test first prepares chats,
 * settings or launch arguments, then builds a TeamWindowController on that chat and reaches the
 * widgets through its window. Results are read back both from the widgets and from what they share
 * with the rest of the app: the chat's draft and provider, the stored defaults, the clipboard and
 * files on disk. Layout and key handling partly run on posted events, so many checks come only
 * after settle() or processEvents().
 */
#include "assistant/AgentChat.h"
#include "platform/Defaults.h"
#include "team/TeamWindowFit.h"
#include "ui/assistant/Composer.h"
#include "ui/team/BrowserPanel.h"
#include "ui/team/ChatRow.h"
#include "ui/team/PreviewLines.h"
#include "ui/controls/PopoverGuard.h"
#include "ui/team/TeamChatListView.h"
#include "ui/team/TeamChatPane.h"
#include "ui/team/TeamComposer.h"
#include "ui/team/TeamConversationInfo.h"
#include "ui/team/TeamHeader.h"
#include "ui/team/TeamWindow.h"

#include "FakeSystemActivity.h"
#include "TestEnvironment.h"
#include "WidgetTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// SetUp leaves the controller unbuilt, so that a test can add chats or change settings before the
// window first reads them.
class TeamWindowTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        AgentChatServices services;
        services.activity = &activity;
        chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
    }
    void TearDown() override
    {
        // The controller works on *chat by reference, so it goes first. The chat's work is then
        // stopped and the chat destroyed before the base takes down the data folder it was given.
        controller.reset();
        chat->stopAll();
        chat.reset();
        DataFolderTest::TearDown();
    }

    // The chat gets a bare pointer to this, so it is declared first and therefore destroyed last.
    FakeSystemActivity activity;
    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<TeamWindowController> controller;
};

TEST_F(TeamWindowTest, OpensDarkWithThreeColumnsSwitchesToTeamAndKeepsItsListSetting)
{
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Team");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(6, 8, 18));
    EXPECT_EQ(window->splitter()->count(), 3);
    // The browser column is in the splitter from the start, which is why the count above is 3 with
    // only two columns showing.
    EXPECT_TRUE(window->splitter()->widget(2)->isHidden()) << "the browser column waits for a browser";
    EXPECT_EQ(chat->provider(), ChatProvider::team);
    EXPECT_GE(window->width(), 760);

    // The choice is stored at once, not on close; the second window further down has to start from
    // it.
    window->setSidebarShown(false);
    EXPECT_EQ(Defaults::suite().optionalBoolean("teamSidebar"), false);
    window->move(40, 30);
    window->close();
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletes when called outside an event loop, so
    // they are sent by hand; without this the controller could still report the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->window(), nullptr) << "a closed window is built afresh";

    controller->show(false);
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_FALSE(controller->window()->sidebarShown());
    EXPECT_TRUE(Defaults::standard().string("TolvaneTeamWindow").has_value());
}

TEST_F(TeamWindowTest, ListsTeamChatsWithTheirPreviews)
{
    chat->newTeamChat({}, std::nullopt);
    chat->newTeamChat({}, std::nullopt);
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamChatListView *list = controller->window()->chatList();
    // At least two rather than exactly two, as the chat may hold a team chat of its own from the
    // start. The ASSERT also keeps first() below off an empty list.
    ASSERT_GE(list->rows().size(), 2);
    EXPECT_EQ(list->rows().first()->preview()->text(), "No messages yet");
}

TEST_F(TeamWindowTest, HeaderAndConversationInfoSitOverThePane)
{
    // Moves the clock past any popover close stamped by an earlier test, which could otherwise
    // swallow the first click on the info button.
    clock.advance(1000);
    chat->newTeamChat({TeamMember::make(TeamMember::Kind::claude, {}, QStringLiteral("Ada"))}, std::nullopt);
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    ASSERT_NE(window->header(), nullptr);
    EXPECT_TRUE(window->splitter()->widget(1)->isAncestorOf(window->header()));
    EXPECT_EQ(window->header()->title(), "Ada");
    // Only the header's button and pill take the pointer; beside them the transcript does.
    TeamHeader *header = window->header();
    // Lets the layout and the mask settle before positions are read from them.
    QCoreApplication::processEvents();
    const QPoint button = header->peopleButton()->geometry().center();
    EXPECT_TRUE(header->mask().contains(button));
    // The point is at the button's height but 4 pixels from the header's left edge, inside its
    // rectangle and outside its mask.
    EXPECT_FALSE(header->mask().contains(QPoint(4, button.y())));
    QWidget *pane = header->parentWidget();
    // childAt() respects masks, so it must find something other than the header or its children
    // here, or clicks and wheel turns beside the button would never reach the transcript.
    EXPECT_FALSE(header->isAncestorOf(pane->childAt(header->mapToParent(QPoint(4, button.y())))));
    EXPECT_EQ(window->infoButton()->toolTip(), "Project and conversation details");
    EXPECT_EQ(window->infoButton()->accessibleName(), "Conversation info");
    window->infoButton()->click();
    ASSERT_TRUE(window->infoPopover()->isShown());
    EXPECT_NE(window->infoPopover()->popover()->findChild<TeamConversationInfo *>(), nullptr);
    window->infoButton()->click();
    EXPECT_FALSE(window->infoPopover()->isShown());
    // The clock has not moved since the closing click, so this one counts as part of it and must
    // not open the popover again.
    window->infoButton()->click();
    EXPECT_FALSE(window->infoPopover()->isShown()) << "not on the click that closed it";

    // Another chat made current: the header follows.
    chat->newTeamChat({TeamMember::make(TeamMember::Kind::codex, {}, QStringLiteral("Bo"))}, std::nullopt);
    // No events are run in between: the title has to be right as soon as newTeamChat() returns.
    EXPECT_EQ(window->header()->title(), "Bo");
}

TEST_F(TeamWindowTest, CtrlVWithAPictureAndNoTextAttachesTheSavedPicture)
{
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    // The composer can take the key only in an active window with the focus in its field, hence a
    // settle() after each of the two steps.
    QApplication::setActiveWindow(window);
    settle();
    TeamComposer *composer = window->composer();
    ASSERT_NE(composer, nullptr);
    composer->field()->setFocus();
    settle();
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);

    // text and image say what the clipboard holds; attached says whether the paste should add a
    // file.
    struct Case
    {
        const char *name;
        bool text;
        bool image;
        Qt::KeyboardModifiers mods;
        bool attached;
    };
    for (const Case &c : {Case{"picture", false, true, Qt::ControlModifier, true},
                          Case{"text and picture: the text", true, true, Qt::ControlModifier, false},
                          Case{"text only", true, false, Qt::ControlModifier, false},
                          Case{"with Shift", false, true, Qt::ControlModifier | Qt::ShiftModifier, false}}) {
        SCOPED_TRACE(c.name);
        // The draft is emptied for each case, but attachments pile up, so they are counted against
        // the number before the key. The first case goes from 0 to 1 and the other three have to
        // stay at 1.
        chat->setDraft(QString());
        const qsizetype before = composer->attachments().size();
        auto *data = new QMimeData;
        if (c.text)
            data->setText("pasted words");
        if (c.image)
            data->setImageData(picture);
        // The clipboard takes ownership of data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(composer->field(), Qt::Key_V, c.mods);
        settle();
        EXPECT_EQ(composer->attachments().size(), before + (c.attached ? 1 : 0));
        if (c.attached) {
            const QString saved = composer->attachments().last().toLocalFile();
            EXPECT_TRUE(saved.startsWith(path("Chat/Attachments/Pasted/Pasted "))) << saved.toStdString();
            EXPECT_FALSE(QImage(saved).isNull()) << "a picture that reads back";
            EXPECT_EQ(chat->draft(), "");
        }
        if (c.text && c.mods == Qt::ControlModifier) {
            EXPECT_EQ(chat->draft(), "pasted words") << "an ordinary paste";
        }
    }
    // The clipboard is shared by the whole process, and a picture left on it would reach later
    // tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(TeamWindowTest, CtrlShiftBShowsAndHidesTheBrowserColumn)
{
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    QApplication::setActiveWindow(window);
    settle();
    // The key is a toggle, so the checks below mean something only if the column starts hidden.
    ASSERT_FALSE(window->browserShown());
    // The key goes to the text field on purpose: the window's shortcut has to win over typing
    // there.
    window->composer()->field()->setFocus();
    QTest::keyClick(window->composer()->field(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->browserShown());
    EXPECT_FALSE(window->splitter()->widget(2)->isHidden());
    EXPECT_EQ(chat->draft(), "") << "the key is the window's, not typed";
    QTest::keyClick(window->composer()->field(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->browserShown());
}

TEST_F(TeamWindowTest, TheResizeSweepShowsTheBrowserAndWritesItsLine)
{
    const QString temp = homeDir() + "/tmp";
    QDir().mkpath(temp);
    // The environment belongs to the whole process, so the old value is kept and put back at the
    // end. The log then lands in the test's home and not in the real temporary folder.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toUtf8());
    // A leftover from an earlier run, there to show that a new run removes it before it writes its
    // own line.
    QFile stale(temp + "/ombrel-dragtest.log");
    stale.open(QIODevice::WriteOnly);
    stale.write("old");
    stale.close();
    setLaunchArguments({"-NotchBrowserDragSteps", "7"});

    controller = std::make_unique<TeamWindowController>(*chat);
    controller->runResizeTest();
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->browserShown());
    EXPECT_FALSE(QFile::exists(temp + "/ombrel-dragtest.log")) << "the last run's line goes first";
    // The sweep runs on the test's clock. The long step covers the wait before it begins, and the
    // loop then gives eight ticks, one more than the seven steps asked for above.
    clock.advance(3000);
    for (int i = 0; i < 8; ++i)
        clock.advance(20);
    settle();
    QFile log(temp + "/ombrel-dragtest.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(line.startsWith("done, window ")) << line.toStdString();
    // 0xd7 is the multiplication sign, as in width×height.
    EXPECT_TRUE(line.contains(", window minimum ") && line.contains(QChar(0xd7)) && line.endsWith("\n")) << line.toStdString();
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

TEST_F(TeamWindowTest, TheListKeepsItsWidthBesideThePaneWhateverItsPreviews)
{
    chat->newTeamChat({}, std::nullopt);
    ChatConversation c = chat->state().teamChat();
    // 43 characters four times over make 172 without a line break, far too wide for the list if a
    // row were allowed to ask for its full text width.
    c.messages = {ChatMessage::make(ChatRole::user, QString("A preview far longer than the list is wide ").repeated(4))};
    chat->storeTeamChat(c, chat->state().teamChatID());
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    settle();
    QSplitter *splitter = window->splitter();
    // right() is the last pixel inside a rectangle, hence the extra 1. A list at x = 0 and 260
    // wide has right() 259; with a handle of 5 the pane starts at 265, and 265 - 259 - 1 = 5 just
    // passes.
    const auto noGap = [&] {
        const QRect list = window->chatList()->geometry();
        EXPECT_LE(window->chatPane()->x() - list.right() - 1, splitter->handleWidth()) << "nothing between list and pane";
    };
    EXPECT_EQ(window->chatList()->width(), 260);
    noGap();
    // One wide and one narrow size, so that neither spare room nor a squeeze opens a gap or leaves
    // the pane short of the right edge.
    for (int width : {1300, 800}) {
        window->resize(width, window->height());
        settle();
        noGap();
        EXPECT_EQ(window->chatPane()->geometry().right(), splitter->width() - 1) << width;
    }
}

TEST_F(TeamWindowTest, ItsButtonsToggleChatsAndBrowserAndStayOverTheChatPane)
{
    controller = std::make_unique<TeamWindowController>(*chat);
    controller->show(true);
    TeamWindow *window = controller->window();
    settle();
    QAbstractButton *chats = window->sidebarButton();
    QAbstractButton *browser = window->browserButton();
    EXPECT_EQ(chats->accessibleName(), "Toggle chats sidebar");
    EXPECT_EQ(browser->accessibleName(), "Browser");
    EXPECT_EQ(chats->toolTip(), "Hide chats");
    chats->click();
    EXPECT_FALSE(window->sidebarShown());
    EXPECT_EQ(Defaults::suite().optionalBoolean("teamSidebar"), false);
    EXPECT_EQ(chats->toolTip(), "Show chats");
    EXPECT_TRUE(chats->isVisible()) << "it brings the list back";
    chats->click();
    EXPECT_TRUE(window->sidebarShown());

    EXPECT_EQ(browser->toolTip(), "Show the browser: open pages beside the chat; they can use it too");
    browser->click();
    settle();
    ASSERT_TRUE(window->browserShown());
    EXPECT_EQ(browser->toolTip(), "Hide the browser");
    // The limit depends on the screen the test runs on, so it is computed and not written as a
    // number. Were it 480, the column would have to open at 480 instead of 520.
    const int most = int(inspectorMaxWidth(window->screen()->availableGeometry().width()));
    EXPECT_EQ(window->splitter()->widget(2)->maximumWidth(), most);
    EXPECT_EQ(window->splitter()->widget(2)->width(), std::min(520, most)) << "the column opens at its own width";
    // Even at its narrowest (a small screen) the panel fits the column, or its edge is cut off.
    const QWidget *panel = window->splitter()->widget(2)->findChild<BrowserPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->minimumWidth(), window->splitter()->widget(2)->minimumWidth());
    EXPECT_GE(window->chatPane()->width(), 440);
    // Puts the pane into the window's coordinates, so that it can be compared with the geometry of
    // buttons that lie over the pane without belonging to it.
    const QRect pane(window->chatPane()->mapTo(window, QPoint(0, 0)), window->chatPane()->size());
    for (QAbstractButton *b : {browser, window->infoButton()}) {
        EXPECT_TRUE(pane.contains(b->geometry())) << b->accessibleName().toStdString() << " stays off the browser column";
        EXPECT_TRUE(b->isVisible());
    }
    browser->click();
    EXPECT_FALSE(window->browserShown());
}

} // namespace
