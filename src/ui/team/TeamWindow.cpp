#include "ui/team/TeamWindow.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "team/TeamChatList.h"
#include "team/TeamRoom.h"
#include "team/TeamWindowFit.h"
#include "ui/controls/GlassCircle.h"
#include "ui/controls/SymbolButton.h"
#include "ui/team/PopoverGuard.h"
#include "ui/team/TeamChatListView.h"
#include "ui/team/TeamConversationInfo.h"
#include "ui/team/TeamHeader.h"
#include "ui/team/TeamChatPane.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>

namespace {

const QString frameKey = QStringLiteral("TolvaneTeamWindow");
const QString sidebarKey = QStringLiteral("teamSidebar");

} // namespace

TeamWindow::TeamWindow(AgentChat &chat, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_chat(chat)
{
    setWindowTitle(QStringLiteral("Team"));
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
    placePeople();
    // The agent browser's column; empty and hidden until there is a browser to show.
    m_browser = new QWidget(m_splitter);
    m_browser->hide();
    m_splitter->setStretchFactor(1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    const auto stored = Defaults::suite().optionalBoolean(sidebarKey);
    m_list->setVisible(stored.value_or(true));
    resize(980, 760);
    restoreFrame();
}

bool TeamWindow::sidebarShown() const
{
    return !m_list->isHidden();
}

void TeamWindow::setSidebarShown(bool shown)
{
    m_list->setVisible(shown);
    Defaults::suite().setBoolean(sidebarKey, shown);
    fit();
}

void TeamWindow::placePeople()
{
    // The team header over the chat pane, and the conversation info button at its top right.
    m_header = new TeamHeader(m_chat);
    m_pane->setHeader(m_header);
    auto *info = new SymbolButton(QStringLiteral("info"), 13, QSize(30, 30), this);
    info->setObjectName(QStringLiteral("conversationInfoButton"));
    info->setColor(Theme::text());
    info->setToolTip(QStringLiteral("Project and conversation details"));
    info->setAccessibleName(QStringLiteral("Conversation info"));
    GlassCircle::apply(info);
    m_info = info;
    m_showingInfo = new GuardedPopover(info, [this](QWidget *popover) -> QWidget * {
        return new TeamConversationInfo(m_chat, popover);
    });
    connect(info, &QAbstractButton::clicked, m_showingInfo, &GuardedPopover::toggle);
}

void TeamWindow::fit()
{
    const QRect frame = frameGeometry();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const std::optional<QRectF> visible = screen ? std::optional<QRectF>(screen->availableGeometry()) : std::nullopt;
    const double decoration = frame.width() - width();
    const QRectF fitted = fitTeamWindow(QRectF(frame), decoration, sidebarShown(), !m_browser->isHidden(), visible);
    if (fitted == QRectF(frame))
        return;
    resize(int(fitted.width() - decoration), height());
    move(int(fitted.x()), frame.y());
}

void TeamWindow::saveFrame()
{
    Defaults::standard().setString(frameKey, QString::fromLatin1(saveGeometry().toBase64()));
}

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
}

void TeamWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_info->move(width() - m_info->width() - 12, 10);
    m_info->raise();
}

void TeamWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Dragged onto a narrower screen: no wider than it.
    if (QScreen *screen = this->screen()) {
        if (const auto kept = keptOnScreen(QRectF(frameGeometry()), QRectF(screen->availableGeometry())))
            setGeometry(int(kept->x()), geometry().y(), int(kept->width() - (frameGeometry().width() - width())), height());
    }
}

TeamWindowController::TeamWindowController(AgentChat &chat, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
{
    qApp->installEventFilter(this);
}

TeamWindowController::~TeamWindowController()
{
    if (m_window)
        delete m_window.data();
}

void TeamWindowController::show(bool activate)
{
    if (!activate && m_window && m_window->isVisible())
        return;
    if (m_chat.provider() != ChatProvider::team)
        m_chat.setProvider(ChatProvider::team);
    if (!m_window) {
        m_window = new TeamWindow(m_chat);
        m_window->show();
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
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget()) {
        TeamRoom &room = m_chat.currentRoom();
        if (room.isBusy()) {
            room.stop();
            return true;
        }
    }
    if (key->key() == Qt::Key_S && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        m_window->setSidebarShown(!m_window->sidebarShown());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
