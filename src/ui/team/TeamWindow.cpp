/*
 * Lays out the chat list, the chat pane and the browser column in a splitter, with round buttons
 * floating above it. Whether the browser is shown is kept by the shared TeamBrowser:
 * setBrowserShown only tells it, and its changed signal leads to showBrowser, which moves the
 * column, the toolbar and the window's width. The chat list is switched directly and its state
 * stored. The controller makes the window when there is none, holds it by a QPointer that empties
 * when a closed window is deleted, and filters the application's key presses while the window is
 * active.
 */
#include "ui/team/TeamWindow.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "team/TeamChatList.h"
#include "team/TeamRoom.h"
#include "team/TeamWindowFit.h"
#include "team/browser/TeamBrowser.h"
#include "ui/controls/GlassCircle.h"
#include "ui/controls/SymbolButton.h"
#include "ui/team/BrowserPanel.h"
#include "ui/controls/PopoverGuard.h"
#include "ui/team/TeamChatListView.h"
#include "ui/team/TeamChatPane.h"
#include "ui/team/TeamComposer.h"
#include "ui/team/TeamConversationInfo.h"
#include "ui/team/TeamHeader.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSaveFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The two keys live in different stores: the frame in Defaults::standard(), the sidebar in
// Defaults::suite().
const QString frameKey = QStringLiteral("TolvaneTeamWindow");
const QString sidebarKey = QStringLiteral("teamSidebar");
// The chat list's width when the window opens.
constexpr int listIdealWidth = 260;
// The browser column's width when it is shown, unless the screen allows less.
constexpr int browserIdealWidth = 520;
constexpr int browserMinWidth = 340;

} // namespace

TeamWindow::TeamWindow(AgentChat &chat, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_chat(chat)
{
    setWindowTitle(QStringLiteral("Team"));
    // Closing deletes the window, so the next show by the controller builds a new one from the
    // stored frame and sidebar setting.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(6, 8, 18));
    dark.setColor(QPalette::Base, QColor(6, 8, 18));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_list = new TeamChatListView(m_chat, m_splitter);
    m_list->setMinimumWidth(220);
    m_list->setMaximumWidth(300);
    m_pane = new TeamChatPane(m_chat, m_splitter);
    m_pane->setMinimumWidth(440);
    // Needs the pane, which becomes the header's parent, and has to come before makeToolbar,
    // because placeToolbar positions the info button made here.
    placePeople();
    m_composer = new TeamComposer(chat, false, m_pane);
    m_pane->setComposer(m_composer);
    // The agent browser's column, shown while the browser is; its panel is made at first show.
    m_browser = new QWidget(m_splitter);
    m_browser->hide();
    auto *browserColumn = new QVBoxLayout(m_browser);
    browserColumn->setContentsMargins(0, 0, 0, 0);
    connect(&m_chat.rooms().browser(), &TeamBrowser::changed, this, &TeamWindow::showBrowser);
    // Index 1 is the pane: it takes up the extra width as the window grows, while the side columns
    // keep theirs.
    m_splitter->setStretchFactor(1, 1);
    // The chat list at its ideal width; the pane takes the rest.
    m_splitter->setSizes({260, 100000, 0});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    const auto stored = Defaults::suite().optionalBoolean(sidebarKey);
    // With no stored choice the list is shown.
    m_list->setVisible(stored.value_or(true));
    resize(980, 760);
    // Left to its size hint the splitter gives the list the width of its longest preview, even
    // past the list's maximum, leaving a gap before the pane.
    m_splitter->setSizes({listIdealWidth, width() - listIdealWidth, 0});
    makeToolbar();
    restoreFrame();
    // The browser may be shown already, in which case no signal would announce it. The window is
    // not visible yet, so the fit is left to the controller after show.
    showBrowser();
}

void TeamWindow::showBrowser()
{
    // A closed window shows no page until it is shown again.
    const bool shown = m_chat.rooms().browser().isShown() && !m_closed;
    // isHidden tells the column's own state even while the window is not on screen, where
    // isVisible would be false. Changes of the browser that do not alter this end here.
    if (shown == !m_browser->isHidden())
        return;
    // The panel is made once and then kept while the column is hidden and shown again.
    if (shown && !m_browserPanel) {
        m_browserPanel = new BrowserPanel(m_chat.rooms().browser(), m_browser);
        m_browser->layout()->addWidget(m_browserPanel);
    }
    if (shown) {
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // 1440 stands in for the screen's width when there is no screen to ask.
        const int most = int(inspectorMaxWidth(screen ? screen->availableGeometry().width() : 1440));
        m_browser->setMinimumWidth(browserMinWidth);
        m_browser->setMaximumWidth(most);
        // The column opens at its own width; the pane gives way, or the window widens for it.
        QList<int> sizes = m_splitter->sizes();
        const int column = std::min(browserIdealWidth, most);
        // With a column of 520, a pane of 1100 shrinks to 580. A pane of 720 would be left with
        // 200, so it stops at its minimum of 440 and fit has to find the missing width.
        sizes[1] = std::max(m_pane->minimumWidth(), sizes[1] - column);
        sizes[2] = column;
        // Shown before the sizes are set, because the splitter gives no room to a hidden widget.
        m_browser->setVisible(true);
        m_splitter->setSizes(sizes);
    }
    m_browser->setVisible(shown);
    refreshToolbar();
    // Before the window is on screen its frame is not final; the controller fits it after the
    // first show.
    if (isVisible())
        fit();
}

bool TeamWindow::sidebarShown() const
{
    // Uses the list's own hidden flag, so the answer also holds before the window is shown, as in
    // the constructor's toolbar setup.
    return !m_list->isHidden();
}

// The choice is stored at once, not on closing. The fit comes last, since it measures with the
// list's new state.
void TeamWindow::setSidebarShown(bool shown)
{
    m_list->setVisible(shown);
    Defaults::suite().setBoolean(sidebarKey, shown);
    refreshToolbar();
    fit();
}

bool TeamWindow::browserShown() const
{
    return !m_browser->isHidden();
}

void TeamWindow::setBrowserShown(bool shown)
{
    // The column is not touched here; it follows in showBrowser when the browser signals its
    // change.
    m_chat.rooms().browser().setShown(shown);
}

void TeamWindow::placePeople()
{
    // The team header over the chat pane, and the conversation info button at its top right.
    m_header = new TeamHeader(m_chat, m_pane);
    m_pane->setHeader(m_header);
    // A child of the window and not of the pane, so it lies above the splitter and placeToolbar
    // can move it in window coordinates.
    auto *info = new SymbolButton(QStringLiteral("info"), 13, QSize(30, 30), this);
    info->setObjectName(QStringLiteral("conversationInfoButton"));
    info->setColor(Theme::text());
    info->setToolTip(QStringLiteral("Project and conversation details"));
    // Without a focus policy a click leaves the keyboard focus where it was, for example in the
    // composer.
    info->setFocusPolicy(Qt::NoFocus);
    info->setAccessibleName(QStringLiteral("Conversation info"));
    GlassCircle::apply(info);
    m_info = info;
    m_showingInfo = new GuardedPopover(info, [this](QWidget *popover) -> QWidget * {
        return new TeamConversationInfo(m_chat, popover);
    });
    connect(info, &QAbstractButton::clicked, m_showingInfo, &GuardedPopover::toggle);
}

void TeamWindow::makeToolbar()
{
    const auto button = [this](const QString &symbol, const QString &name) {
        auto *b = new SymbolButton(symbol, 13, QSize(30, 30), this);
        b->setColor(Theme::text());
        b->setAccessibleName(name);
        b->setFocusPolicy(Qt::NoFocus);
        GlassCircle::apply(b);
        return b;
    };
    m_sidebarButton = button(QStringLiteral("sidebar.left"), QStringLiteral("Toggle chats sidebar"));
    m_sidebarButton->setObjectName(QStringLiteral("chatsSidebarButton"));
    connect(m_sidebarButton, &QAbstractButton::clicked, this, [this] { setSidebarShown(!sidebarShown()); });
    m_browserButton = button(QStringLiteral("globe"), QStringLiteral("Browser"));
    m_browserButton->setObjectName(QStringLiteral("browserButton"));
    connect(m_browserButton, &QAbstractButton::clicked, this, [this] { setBrowserShown(!m_chat.rooms().browser().isShown()); });
    // The pane's corner holds the browser and info buttons, so they never cover the browser column.
    m_pane->installEventFilter(this);
    refreshToolbar();
}

void TeamWindow::refreshToolbar()
{
    // Lets calls that arrive before makeToolbar pass without effect; placeToolbar has the same
    // test.
    if (!m_sidebarButton)
        return;
    m_sidebarButton->setToolTip(sidebarShown() ? QStringLiteral("Hide chats") : QStringLiteral("Show chats"));
    m_browserButton->setToolTip(browserShown() ? QStringLiteral("Hide the browser")
                                               : QStringLiteral("Show the browser: open pages beside the chat; they can use it too"));
    placeToolbar();
}

void TeamWindow::placeToolbar()
{
    if (!m_sidebarButton)
        return;
    m_sidebarButton->move(12, 10);
    // The pane's top right corner in window coordinates, which moves left when the browser column
    // opens.
    const QPoint corner = m_pane->mapTo(this, QPoint(m_pane->width(), 0));
    m_info->move(corner.x() - m_info->width() - 12, corner.y() + 10);
    // Placed from the right, so the info button has to be moved first. With the corner at x 980
    // and buttons 30 wide, info lands at 938 and the browser button at 900.
    m_browserButton->move(m_info->x() - m_browserButton->width() - 8, m_info->y());
    for (QWidget *b : {static_cast<QWidget *>(m_sidebarButton), static_cast<QWidget *>(m_browserButton), static_cast<QWidget *>(m_info)})
        b->raise();
}

bool TeamWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Dragging a splitter handle or hiding the list changes the pane without resizing the window,
    // so the pane itself is watched. The event is passed on in either case.
    if (watched == m_pane && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeToolbar();
    return QWidget::eventFilter(watched, event);
}

// Changes only the width and the horizontal position. The calculation uses the outer frame, but
// resize takes the inner width, so the decoration comes off again: with 16 of decoration, a fitted
// frame of 1240 gives an inner width of 1224.
void TeamWindow::fit()
{
    const QRect frame = frameGeometry();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const std::optional<QRectF> visible = screen ? std::optional<QRectF>(screen->availableGeometry()) : std::nullopt;
    const double decoration = frame.width() - width();
    const QRectF fitted = fitTeamWindow(QRectF(frame), decoration, sidebarShown(), !m_browser->isHidden(), visible);
    // Leaving an already fitting window alone avoids needless resize and move events.
    if (fitted == QRectF(frame))
        return;
    resize(int(fitted.width() - decoration), height());
    move(int(fitted.x()), frame.y());
}

void TeamWindow::saveFrame()
{
    // saveGeometry returns binary data, so it is stored as Base64 text and decoded the same way in
    // restoreFrame.
    Defaults::standard().setString(frameKey, QString::fromLatin1(saveGeometry().toBase64()));
}

// Falls back to the centre of the primary screen when nothing is stored or Qt rejects the stored
// geometry; the size set in the constructor then stands.
void TeamWindow::restoreFrame()
{
    const auto saved = Defaults::standard().string(frameKey);
    if (saved && restoreGeometry(QByteArray::fromBase64(saved->toLatin1())))
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TeamWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QWidget::closeEvent(event);
    // The pages go with the window; the tabs stay for the next time.
    m_closed = true;
    // m_closed is set and the column hidden before closeAll, so a change signalled from there
    // finds nothing to do in showBrowser and cannot open the column again.
    m_browser->hide();
    m_chat.rooms().browser().closeAll();
}

void TeamWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Cleared before showBrowser, which would otherwise take the window for closed and keep the
    // column hidden.
    m_closed = false;
    showBrowser();
}

void TeamWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbar();
}

void TeamWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Dragged onto a narrower screen: no wider than it.
    if (QScreen *screen = this->screen()) {
        // Only the horizontal position and the width change. The kept width is that of the frame,
        // so the decoration is subtracted.
        if (const auto kept = keptOnScreen(QRectF(frameGeometry()), QRectF(screen->availableGeometry())))
            setGeometry(int(kept->x()), geometry().y(), int(kept->width() - (frameGeometry().width() - width())), height());
    }
}

TeamWindowController::TeamWindowController(AgentChat &chat, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
{
    // On the application this filter sees the events of its objects in the main thread, so
    // eventFilter first narrows them to key presses while the Team window is active.
    qApp->installEventFilter(this);
}

TeamWindowController::~TeamWindowController()
{
    // The window has no parent to delete it. The pointer is null if it was closed and deleted
    // earlier.
    if (m_window)
        delete m_window.data();
}

void TeamWindowController::show(bool activate)
{
    // A show without activation leaves a visible window as it is, without raising it or switching
    // the provider.
    if (!activate && m_window && m_window->isVisible())
        return;
    if (m_chat.provider() != ChatProvider::team)
        m_chat.setProvider(ChatProvider::team);
    if (!m_window) {
        m_window = new TeamWindow(m_chat);
        m_window->show();
        // Fitted after show, because the frame's decoration is known only once the window is on
        // screen.
        m_window->fit();
    } else {
        m_window->show();
    }
    m_window->raise();
    if (activate)
        m_window->activateWindow();
}

bool TeamWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !m_window->isActiveWindow())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so that it does not spoil the exact comparisons below.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    // A modal dialog or an open popup keeps Esc for itself. With an idle room the key also travels
    // on, as it is consumed only when there is work to stop.
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget()) {
        TeamRoom &room = m_chat.currentRoom();
        if (room.isBusy()) {
            room.stop();
            return true;
        }
    }
    if (key->key() == Qt::Key_V && mods == Qt::ControlModifier && pastePicture(watched, key))
        return true;
    if (key->key() == Qt::Key_S && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        m_window->setSidebarShown(!m_window->sidebarShown());
        return true;
    }
    if (key->key() == Qt::Key_B && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_window->setBrowserShown(!m_window->browserShown());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TeamWindowController::pastePicture(QObject *watched, QKeyEvent *key)
{
    // Once per key press: where it first reaches a widget of the window (the focused one).
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    // A key press that a widget ignores goes on to its parents and passes this filter each time.
    // Only the focused widget counts, or the window itself when nothing has the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus ? widget != focus : widget != m_window)
        return false;
    // The caller has masked this flag out, so it is tested on the original event.
    if (key->modifiers() & Qt::KeypadModifier)
        return false;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Text on the clipboard is an ordinary paste, even with a picture beside it.
    if (!data || data->hasText() || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    // As with the tests above, a failed save returns false, so the key press goes on to the widget
    // as usual.
    const std::optional<QString> saved = m_chat.currentRoom().savePastedImage(image);
    if (!saved)
        return false;
    TeamPastedImage::center().post(QUrl::fromLocalFile(*saved));
    return true;
}

void TeamWindowController::runResizeTest()
{
    if (LaunchHooks::browserLate()) {
        show(false);
        QPointer<TeamWindowController> self(this);
        // The late browser opens one second after the window, two seconds before the sweep begins.
        // The QPointer covers a controller destroyed in the meantime.
        m_sweep.start(1000, [self] {
            if (self && self->m_window)
                self->m_window->setBrowserShown(true);
        });
    } else {
        show(false);
        m_window->setBrowserShown(true);
    }
    // The old log goes first, so a log found later belongs to this run.
    QFile::remove(QDir::temp().filePath(QStringLiteral("ombrel-dragtest.log")));
    const int steps = int(LaunchHooks::browserDragSteps().value_or(600));
    QPointer<TeamWindowController> self(this);
    // Its own timer: the late browser's second may still be pending.
    Clock::instance().schedule(3000, [self, steps] {
        if (self)
            self->resizeStep(0, steps);
    });
}

// Sets one width, then schedules itself 20 ms later, so events are handled between steps; 600
// steps take at least 12 seconds. If the window is gone, the sweep ends without a log.
void TeamWindowController::resizeStep(int step, int steps)
{
    if (!m_window)
        return;
    if (step < steps) {
        // A third of a point more on two steps of three; widgets take whole pixels.
        const double width = 700 + std::abs((13 * step) % 1200 - 600) + 0.33 * (step % 3);
        // The width swings between about 700 and 1300 by 13 a step: step 0 gives 1300, step 46
        // gives 702 and step 92 gives 1296 after truncation.
        m_window->resize(int(width), m_window->height());
        QPointer<TeamWindowController> self(this);
        m_sweep.start(20, [self, step, steps] {
            if (self)
                self->resizeStep(step + 1, steps);
        });
        return;
    }
    // Takes the larger of the set minimum and the hint, separately for width and height.
    const QSize least = m_window->minimumSize().expandedTo(m_window->minimumSizeHint());
    const QString line = QStringLiteral("done, window %1, window minimum %2×%3\n")
                             .arg(m_window->frameGeometry().width())
                             .arg(least.width())
                             .arg(least.height());
    // QSaveFile puts the file in place only on commit, so a reader waiting for the log does not
    // see a half-written line.
    QSaveFile file(QDir::temp().filePath(QStringLiteral("ombrel-dragtest.log")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(line.toUtf8());
        file.commit();
    }
}
