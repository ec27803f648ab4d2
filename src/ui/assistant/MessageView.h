#pragma once

#include "agents/ChatRecords.h"

#include <QWidget>

#include <functional>

class PillButton;
class RichText;
class SelectableText;

// One message as a bubble: the person's in blue on the right (with its files on a paperclip
// line), the agent's through our Markdown on the left, an error as an amber notice that may
// offer to sign in; a hand-off draws nothing.
class MessageView final : public QWidget
{
    Q_OBJECT

public:
    MessageView(const ChatMessage &message, std::function<void()> signIn, QWidget *parent = nullptr);

    void setMessage(const ChatMessage &message);
    const ChatMessage &message() const { return m_message; }
    bool offersSignIn() const { return bool(m_signIn); }
    // "report.pdf · d.png", empty without files.
    static QString filesLine(const std::optional<QStringList> &files);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the children for `width` and answers the height they need.
    int place(int width, bool apply) const;

    ChatMessage m_message;
    std::function<void()> m_signIn;
    SelectableText *m_plain = nullptr;
    RichText *m_rich = nullptr;
    SelectableText *m_files = nullptr;
    PillButton *m_signInButton = nullptr;
    mutable QRectF m_bubble;
    mutable QRectF m_filesIcon;
};

// The small speech bubble of the Assistant's running line.
class Said final : public QWidget
{
    Q_OBJECT

public:
    Said(const QString &text, bool quiet, bool tail, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_quiet;
    bool m_tail;
};

// The Agents tab's running line: the agent's spinner and what it does.
class ActivityRow final : public QWidget
{
    Q_OBJECT

public:
    ActivityRow(ChatProvider provider, const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    class QLabel *m_label;
};
