#pragma once

#include <QPlainTextEdit>

#include <functional>

class AgentChat;

// How big a draft field is drawn: its text size, the lines it shows before it scrolls and the
// space above and below its text.
struct DraftFieldLook
{
    qreal textSize = 12.5;
    int maxLines = 4;
    int verticalPad = 8;
    // The pad inside the field, so its text sits in the middle of its height.
    bool padInside = false;
};

// The field the person writes in, bound to the chat's draft: it grows from one line to its
// look's most, Return sends when sending is possible (Shift-Return adds a line break at the
// end), and the send button turns into a stop button while a reply runs.
class DraftField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DraftField(AgentChat &chat, QWidget *parent = nullptr, DraftFieldLook look = {});

    int wantedHeight() const;
    // Keys its owner takes before the field; true when taken.
    std::function<bool(QKeyEvent *)> keyHandler;
    // The prompt shown while the field is empty; by default the chat provider's.
    void setPlaceholderSource(std::function<QString()> source);
    void refreshPlaceholder();

Q_SIGNALS:
    void focusChanged(bool focused);
    void heightWanted();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    AgentChat &m_chat;
    DraftFieldLook m_look;
    std::function<QString()> m_placeholder;
    bool m_writing = false;
};
