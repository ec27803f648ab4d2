/*
 * Keeps a text field and the chat's draft equal in both directions. Typing goes from textChanged
 * to setDraft, a change made elsewhere comes back through draftChanged, and m_writing stops one
 * from setting off the other. A key goes to keyHandler first, then to the Return rules, then to
 * Qt's editor. The field doesn't resize itself: it emits heightWanted, and wantedHeight gives the
 * answer.
 */
#include "ui/controls/DraftField.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "ui/controls/ChatRules.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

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
    // wantedHeight counts the pad either way; padInside only decides whether the field itself
    // takes it as margins.
    if (m_look.padInside)
        setViewportMargins(0, m_look.verticalPad, 0, m_look.verticalPad);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::faintText());
    setPalette(palette);
    refreshPlaceholder();
    // Filled before the connections below, so the first text is not written back to the chat.
    setPlainText(chat.draft());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_writing)
            return;
        // Without the flag, a draftChanged sent from setDraft could come back and replace the text
        // while the person types.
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
        // setPlainText leaves the cursor at the start.
        moveCursor(QTextCursor::End);
        m_writing = false;
        // Needed here because the textChanged handler returned early under m_writing.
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
            // Goes through the chat, so the break lands at the end wherever the cursor is;
            // draftChanged then brings it into the field.
            m_chat.setDraft(m_chat.draft() + QLatin1Char('\n'));
            break;
        case ChatRules::ReturnAction::send:
            m_chat.send();
            break;
        case ChatRules::ReturnAction::nothing:
            break;
        }
        // Accepted even when nothing was done, so Return never reaches the editor as a line break.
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
