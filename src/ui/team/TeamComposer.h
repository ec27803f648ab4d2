#pragma once

#include "agents/ChatProvider.h"
#include "team/TeamText.h"

#include <QList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class AgentChat;
class CircleSymbolButton;
class DraftField;
class FileChips;
class MentionList;
class ProjectChip;
class SendButton;
class UsageLine;
class QHBoxLayout;
class QVBoxLayout;

// Where the team window's key handling posts a picture the person pasted (the saved file's URL)
// for the composers to take.
class TeamPastedImage final : public QObject
{
    Q_OBJECT

public:
    static TeamPastedImage &center();
    void post(const QVariant &object) { Q_EMIT posted(object); }

Q_SIGNALS:
    void posted(const QVariant &object);
};

// The writing area under a team chat: attached files, the "@" list while a mention is typed,
// and the row of "+", the field bound to the chat's draft, send (or the voice message control
// when there is nothing to send) and, while the room works, stop. Normal size hangs the project
// chip and the usage line below the row; the compact one (the notch card) does without them and
// ignores pasted pictures. Attachments, the highlight and the Esc-closed draft are its own.
class TeamComposer final : public QWidget
{
    Q_OBJECT

public:
    TeamComposer(AgentChat &chat, bool compact, QWidget *parent = nullptr);
    ~TeamComposer() override;

    // The view's own state.
    const QList<QUrl> &attachments() const { return m_attachments; }
    int highlighted() const { return m_highlighted; }
    const std::optional<QString> &closedAt() const { return m_closedAt; }

    bool canSend() const;
    void send();
    // The open panel; a cancel changes nothing.
    void addFiles();
    void addChosenFiles(const QList<QUrl> &urls);
    // Always accepted; only file URLs not yet attached join.
    bool dropFiles(const QList<QUrl> &urls);
    void takePastedImage(const QVariant &object);
    void removeAttachment(const QUrl &url);

    std::optional<QString> mentionQuery() const;
    QList<MentionCandidate> mentionItems() const;
    bool mentionListOpen() const;
    void pickMention(const MentionCandidate &item);

    // The voice message control (the chat's voice message button unless replaced), shown in
    // the send button's place while there is nothing to send; the composer owns it.
    void setVoiceControls(QWidget *controls);
    // What the open panel gives (tests answer it); none for a cancel.
    std::function<std::optional<QList<QUrl>>()> chooseFiles;

    DraftField *field() const { return m_field; }
    MentionList *mentionList() const { return m_mentions; }
    FileChips *chips() const { return m_chips; }
    SendButton *sendButton() const { return m_send; }
    CircleSymbolButton *stopButton() const { return m_stop; }
    CircleSymbolButton *addButton() const { return m_add; }
    ProjectChip *projectChip() const { return m_project; }
    UsageLine *usageLine() const { return m_usage; }
    bool ringShown() const;
    QString prompt() const;
    int bottomPadding() const;

Q_SIGNALS:
    void heightChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class FieldGroup;

    bool roomBusy() const;
    bool handleKey(QKeyEvent *event);
    void draftChanged();
    void refresh();
    void refreshUsage();
    void place();

    AgentChat &m_chat;
    bool m_compact;
    QList<QUrl> m_attachments;
    int m_highlighted = 0;
    std::optional<QString> m_closedAt;
    QString m_lastDraft;
    std::optional<QUuid> m_chatID;
    int m_wantedHeight = 0;

    QWidget *m_content;
    QVBoxLayout *m_stack;
    FileChips *m_chips;
    MentionList *m_mentions;
    CircleSymbolButton *m_add;
    FieldGroup *m_group;
    DraftField *m_field;
    SendButton *m_send;
    QWidget *m_voiceSlot;
    QWidget *m_voice = nullptr;
    QHBoxLayout *m_groupRow;
    CircleSymbolButton *m_stop;
    ProjectChip *m_project = nullptr;
    UsageLine *m_usage = nullptr;
    QList<ChatProvider> m_usageProviders;
};
