#include "ui/assistant/Composer.h"

#include "assistant/AgentChat.h"
#include "assistant/Dictation.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/ChatRules.h"
#include "ui/assistant/DictateButton.h"
#include "ui/controls/GlassField.h"
#include "ui/assistant/OmbrelAttachButton.h"
#include "ui/controls/BubbleShape.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include <cmath>

namespace {

constexpr int kMinHeight = 32;
constexpr qreal kRadius = 16;

} // namespace

SendButton::SendButton(QWidget *parent, int side, qreal arrowSize)
    : QAbstractButton(parent)
    , m_side(side)
    , m_arrowSize(arrowSize)
{
    setObjectName(QStringLiteral("send"));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

bool SendButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= m_side * m_side / 4.0;
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = stop ? QColor(255, 255, 255, int(0.15 * 255)) : personBubbleBlue();
    if (!stop && !canSend)
        fill.setAlphaF(0.35f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()));
    const qreal side = symbolBoxSize(stop ? m_arrowSize * 0.75 : m_arrowSize);
    paintSymbol(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                stop ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up"), Qt::white);
}

DraftField::DraftField(AgentChat &chat, QWidget *parent, DraftFieldLook look)
    : QPlainTextEdit(parent)
    , m_chat(chat)
    , m_look(look)
{
    setObjectName(QStringLiteral("draft"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFont(Theme::font(m_look.textSize));
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    if (m_look.padInside)
        setViewportMargins(0, m_look.verticalPad, 0, m_look.verticalPad);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::faintText());
    setPalette(palette);
    refreshPlaceholder();
    setPlainText(chat.draft());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_writing)
            return;
        m_writing = true;
        m_chat.setDraft(toPlainText());
        m_writing = false;
        Q_EMIT heightWanted();
    });
    connect(&chat, &AgentChat::draftChanged, this, [this] {
        if (m_writing || toPlainText() == m_chat.draft())
            return;
        m_writing = true;
        setPlainText(m_chat.draft());
        moveCursor(QTextCursor::End);
        m_writing = false;
        Q_EMIT heightWanted();
    });
    connect(&chat, &AgentChat::providerChanged, this, &DraftField::refreshPlaceholder);
}

void DraftField::setPlaceholderSource(std::function<QString()> source)
{
    m_placeholder = std::move(source);
    refreshPlaceholder();
}

void DraftField::refreshPlaceholder()
{
    const QString text = m_placeholder ? m_placeholder() : ChatRules::placeholder(m_chat.provider());
    if (placeholderText() == text)
        return;
    setPlaceholderText(text);
    // The field repaints a new placeholder only when one starts or stops showing.
    viewport()->update();
}

int DraftField::wantedHeight() const
{
    const qreal line = fontMetrics().lineSpacing();
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, m_look.maxLines);
    return int(std::ceil(line * lines)) + 2 * m_look.verticalPad;
}

bool DraftField::event(QEvent *event)
{
    // Before the widget's own Tab handling moves the focus.
    if (event->type() == QEvent::KeyPress && keyHandler && keyHandler(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void DraftField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        switch (ChatRules::returnAction(event->modifiers() & Qt::ShiftModifier, ChatRules::canSend(m_chat))) {
        case ChatRules::ReturnAction::appendLineBreak:
            m_chat.setDraft(m_chat.draft() + QLatin1Char('\n'));
            break;
        case ChatRules::ReturnAction::send:
            m_chat.send();
            break;
        case ChatRules::ReturnAction::nothing:
            break;
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DraftField::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void DraftField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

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
    row->setContentsMargins(9, 0, 4, 4);

    connect(m_send, &QAbstractButton::clicked, this, [this] {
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
    m_send->setToolTip(stop ? QStringLiteral("Stop") : QStringLiteral("Send"));
    m_send->setVisible(stop || text);
    m_send->update();
    if (m_dictate)
        m_dictate->setVisible(!stop && (!text || m_chat.dictation().isListening()));
    const int h = std::max(kMinHeight, m_field->wantedHeight());
    m_field->setFixedHeight(m_field->wantedHeight());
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

void Composer::mousePressEvent(QMouseEvent *event)
{
    focusField();
    QWidget::mousePressEvent(event);
}
