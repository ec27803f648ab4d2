/*
 * Lays out the draft field and its buttons and keeps them matched to the chat. Changes to the
 * draft, reply, readiness, provider or dictation all end in refresh, which works out the whole
 * state again instead of patching it. Clicks go straight to the chat, and its signals bring the
 * new look back.
 */
#include "ui/assistant/Composer.h"

#include "assistant/AgentChat.h"
#include "assistant/Dictation.h"
#include "look/ContinuousShapes.h"
#include "ui/controls/ChatRules.h"
#include "ui/assistant/DictateButton.h"
#include "ui/controls/GlassField.h"
#include "ui/assistant/OmbrelAttachButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kMinHeight = 32;
constexpr qreal kRadius = 16;

} // namespace

Composer::Composer(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_field(new DraftField(chat, this))
    , m_send(new SendButton(this))
{
    setObjectName(QStringLiteral("composer"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, 4, 0);
    row->setSpacing(6);
    // Decided once, at construction: refresh never makes this button or the dictate button, so
    // either pointer may stay null.
    if (chat.provider() == ChatProvider::ombrel) {
        m_attach = new OmbrelAttachButton(chat, this);
        row->addWidget(m_attach, 0, Qt::AlignBottom);
        row->setAlignment(m_attach, Qt::AlignBottom);
    }
    row->addWidget(m_field, 1, Qt::AlignBottom);
    if (chat.isHelper()) {
        m_dictate = new DictateButton(chat, this);
        row->addWidget(m_dictate, 0, Qt::AlignBottom);
    }
    row->addWidget(m_send, 0, Qt::AlignBottom);
    // The buttons sit a little above the bottom edge.
    for (QWidget *w : {static_cast<QWidget *>(m_attach), static_cast<QWidget *>(m_dictate), static_cast<QWidget *>(m_send)})
        if (w)
            w->setContentsMargins(0, 0, 0, 0);
    // Replaces the margins set above; the 4 at the bottom is what lifts the row.
    row->setContentsMargins(9, 0, 4, 4);

    connect(m_send, &QAbstractButton::clicked, this, [this] {
        // Follows the mode the button last showed, so a click does what its face said. Sending is
        // checked again at the click.
        if (m_send->stop)
            m_chat.stop();
        else if (ChatRules::canSend(m_chat))
            m_chat.send();
    });
    connect(m_field, &DraftField::focusChanged, this, [this](bool focused) {
        m_focused = focused;
        update();
    });
    connect(m_field, &DraftField::heightWanted, this, &Composer::refresh);
    for (auto signal : {&AgentChat::draftChanged, &AgentChat::replyingChanged, &AgentChat::readinessChanged,
                        &AgentChat::providerChanged})
        connect(&chat, signal, this, &Composer::refresh);
    connect(&chat.dictation(), &Dictation::listeningChanged, this, &Composer::refresh);
    refresh();
}

bool Composer::stopMode() const
{
    return m_chat.isReplying(m_chat.provider());
}

// isHidden tells what refresh chose for the button, even while a parent of the composer is not
// shown; isVisible would be false then.
bool Composer::sendShown() const
{
    return !m_send->isHidden();
}

bool Composer::sendEnabled() const
{
    return m_send->isEnabled();
}

bool Composer::dictateShown() const
{
    return m_dictate && !m_dictate->isHidden();
}

void Composer::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void Composer::refresh()
{
    const bool stop = stopMode();
    const bool text = ChatRules::hasText(m_chat.draft());
    const bool can = ChatRules::canSend(m_chat);
    m_send->stop = stop;
    m_send->canSend = can;
    m_send->setEnabled(can || stop);
    // A signed-out agent takes no message: the arrow says why it is grey.
    const bool signedOut = m_chat.state().readiness().value(m_chat.provider(), Readiness::checking) == Readiness::signIn;
    // Stop wins over the sign-in hint. A provider with no readiness entry counts as checking and
    // gets the plain "Send".
    m_send->setToolTip(stop        ? QStringLiteral("Stop")
                       : signedOut ? QStringLiteral("Sign in to ") + m_chat.provider().cliProvider().agentName()
                                         + QStringLiteral(" first")
                                   : QStringLiteral("Send"));
    // Text that cannot be sent still shows the arrow, disabled; with no text and no reply running
    // it is hidden.
    m_send->setVisible(stop || text);
    m_send->update();
    // Dictation gives way to the send button once there is text, except while listening, when it
    // must stay so that it can be turned off.
    if (m_dictate)
        m_dictate->setVisible(!stop && (!text || m_chat.dictation().isListening()));
    // A wanted height of 20 gives a composer of 32, one of 60 gives 60.
    const int h = std::max(kMinHeight, m_field->wantedHeight());
    m_field->setFixedHeight(m_field->wantedHeight());
    // Announced only on a real change and after the new height is set, so a listener reads the
    // right value.
    if (height() != h) {
        setFixedHeight(h);
        Q_EMIT heightChanged();
    }
}

void Composer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()), kRadius);
    GlassField::paintBehind(p, shape);
    GlassField::paintOver(p, shape, m_focused);
}

// Presses that reach the composer itself, such as on its margins, put the cursor in the field too.
void Composer::mousePressEvent(QMouseEvent *event)
{
    focusField();
    QWidget::mousePressEvent(event);
}
