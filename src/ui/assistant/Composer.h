#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class AgentChat;
class DictateButton;
class OmbrelAttachButton;
class SendButton;

// The field the person writes in, bound to the chat's draft: it grows from one to four lines,
// Return sends when sending is possible (Shift-Return adds a line break at the end), and the
// send button turns into a stop button while a reply runs.
class DraftField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DraftField(AgentChat &chat, QWidget *parent = nullptr);

    int wantedHeight() const;

Q_SIGNALS:
    void focusChanged(bool focused);
    void heightWanted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    AgentChat &m_chat;
    bool m_writing = false;
};

class Composer final : public QWidget
{
    Q_OBJECT

public:
    explicit Composer(AgentChat &chat, QWidget *parent = nullptr);

    DraftField *field() const { return m_field; }
    bool sendShown() const;
    bool stopMode() const;
    bool dictateShown() const;
    bool sendEnabled() const;
    void focusField();

Q_SIGNALS:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();

    AgentChat &m_chat;
    DraftField *m_field;
    OmbrelAttachButton *m_attach = nullptr;
    DictateButton *m_dictate = nullptr;
    SendButton *m_send;
    bool m_focused = false;
};
