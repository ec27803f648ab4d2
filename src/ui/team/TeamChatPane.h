#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AgentChat;
class Bubbles;

// The chat side of the Team window: the transcript of the current team chat (or the welcome
// while it has no message), the composer at the bottom and the header on top, drawn over the
// transcript, which fades out under both.
class TeamChatPane final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamChatPane(AgentChat &chat, QWidget *parent = nullptr);

    // The pane takes the widgets; a new one replaces (and deletes) the old.
    void setHeader(QWidget *header);
    void setComposer(QWidget *composer);
    QWidget *header() const { return m_header; }
    QWidget *composer() const { return m_composer; }
    Bubbles *transcript() const { return m_bubbles; }
    QWidget *welcome() const { return m_welcome; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chatsChanged();
    void place();
    int headerHeight() const;
    int composerHeight() const;
    void makeTranscript();

    AgentChat &m_chat;
    Bubbles *m_bubbles = nullptr;
    QWidget *m_welcome = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_composer;
    std::optional<QUuid> m_shownChat;
};
