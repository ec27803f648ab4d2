/*
 * Stacks transcript, welcome, header and composer by hand, with no layout, because they overlap.
 * place() computes all the geometry and runs after a resize, a change of header or composer, and
 * an event from either that may alter its height. chatsChanged() shows the welcome or the
 * transcript by whether the chat has messages, and replaces the transcript when the current team
 * chat is another one.
 */
#include "ui/team/TeamChatPane.h"

#include "assistant/AgentChat.h"
#include "platform/LaunchHooks.h"
#include "ui/team/TeamWelcome.h"
#include "ui/team/Bubbles.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

TeamChatPane::TeamChatPane(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("teamChatPane"));
    // The welcome has to exist before makeTranscript(), which calls place(), and that uses
    // m_welcome without a check.
    m_welcome = new TeamWelcome(chat, false, this);
    makeTranscript();
    for (auto signal : {&AgentChat::teamChatsChanged, &AgentChat::conversationsChanged})
        connect(&chat, signal, this, &TeamChatPane::chatsChanged);
    chatsChanged();
}

void TeamChatPane::makeTranscript()
{
    delete m_bubbles;
    m_bubbles = new Bubbles(m_chat, false, this);
    // A new child starts on top of its siblings; lowering it keeps the header, composer and
    // welcome above a transcript made later.
    m_bubbles->lower();
    m_shownChat = m_chat.state().teamChatID();
    place();
}

void TeamChatPane::chatsChanged()
{
    // Another chat gets a transcript of its own: nothing of the last one's view state stays.
    if (m_chat.state().teamChatID() != m_shownChat)
        makeTranscript();
    // Visibility is set after a possible replacement, so a new transcript is shown or hidden here
    // as well.
    const bool empty = m_chat.state().teamChat().messages.isEmpty();
    m_welcome->setVisible(empty);
    m_bubbles->setVisible(!empty);
}

void TeamChatPane::setHeader(QWidget *header)
{
    if (m_header == header)
        return;
    delete m_header.data();
    m_header = header;
    if (header) {
        header->setParent(this);
        // With no layout in the pane, the filter is how it learns that the header wants another
        // height.
        header->installEventFilter(this);
        // setParent() hides a widget, so it has to be shown again. A null header ends up here as
        // plain removal of the old one.
        header->show();
        header->raise();
    }
    place();
}

void TeamChatPane::setComposer(QWidget *composer)
{
    if (m_composer == composer)
        return;
    delete m_composer.data();
    m_composer = composer;
    if (composer) {
        composer->setParent(this);
        composer->installEventFilter(this);
        composer->show();
        composer->raise();
    }
    place();
}

int TeamChatPane::headerHeight() const
{
    // A missing or hidden header takes no room, which lets the transcript's inset and the welcome
    // close the gap.
    if (!m_header || m_header->isHidden())
        return 0;
    return m_header->hasHeightForWidth() ? m_header->heightForWidth(width())
                                       : std::max(m_header->sizeHint().height(), m_header->minimumHeight());
}

int TeamChatPane::composerHeight() const
{
    if (!m_composer || m_composer->isHidden())
        return 0;
    return m_composer->hasHeightForWidth() ? m_composer->heightForWidth(width())
                                         : std::max(m_composer->sizeHint().height(), m_composer->minimumHeight());
}

void TeamChatPane::place()
{
    const int header = headerHeight();
    const int composer = composerHeight();
    if (m_header)
        m_header->setGeometry(0, 0, width(), header);
    if (m_composer)
        m_composer->setGeometry(0, height() - composer, width(), composer);
    m_bubbles->setGeometry(rect());
    // Read once and kept for the life of the process.
    static const bool underField = LaunchHooks::chatUnderField();
    // The transcript fills the pane and learns through insets what is covered: a composer 60 high
    // gives a bottom inset of 64, no composer gives 0.
    m_bubbles->setInsets(header, underField ? 0 : (composer > 0 ? composer + 4 : 0));
    // A pane 600 wide gives a welcome of 552. The lower bound of 0 keeps a very small pane from
    // asking for a negative size.
    m_welcome->setGeometry(24, header, std::max(0, width() - 48), std::max(0, height() - header - composer));
    update();
}

void TeamChatPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool TeamChatPane::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_header || watched == m_composer)
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        place();
    // The events are only observed; passing them on lets the header and composer handle them as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void TeamChatPane::paintEvent(QPaintEvent *)
{
    // The shade behind the header.
    const int h = headerHeight() + 60;
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor(0, 0, 0, int(0.26 * 255)));
    shade.setColorAt(0.5, QColor(0, 0, 0, int(0.08 * 255)));
    shade.setColorAt(1, Qt::transparent);
    p.fillRect(QRect(0, 0, width(), h), shade);
}
