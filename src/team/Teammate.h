#pragma once

#include "agents/AgentProcess.h"
#include "agents/ToolActivity.h"
#include "team/MemberDriver.h"
#include "agents/TeamMember.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FileEvents;

// One Codex member of a team chat: one run of `codex exec --json` per turn, resumed on the same
// thread; new messages interrupt the run and restart it with them. Its team tools come through
// the bridge (`ombrel team-mcp`), which appends requests to this member's inbox file; the member
// watches the inbox, asks the room and writes the answer files. Main thread only.
class Teammate final : public QObject, public MemberDriver
{
    Q_OBJECT

public:
    struct Outcome
    {
        QString report;
        QStringList files;
        bool failed = false;
        std::optional<QUuid> handoffID;
    };
    using Answer = std::pair<QString, bool>;

    explicit Teammate(const QString &id, const QString &chatFolder, QObject *parent = nullptr);
    ~Teammate() override;

    // The instructions at the head of a new thread.
    static QString teamPrompt(const QString &folder, const QString &name, const QList<TeamMember> &others);
    // <chat folder>/team-inbox-<id>.jsonl, the id kept to letters, digits and "-".
    static QString inboxPath(const QString &chatFolder, const QString &memberID);
    static QStringList arguments(const std::optional<QString> &resume, const std::optional<QString> &fork,
                                 const QString &bridge, const QString &inbox, const QStringList &teammates);
    // The files of a finished run: "Files:" lines, the changes Codex reported, `names` in
    // backticks that exist in the folder; at most 12.
    static QStringList outcomeFiles(const QString &lastMessage, const QStringList &changed, const QString &folder);

    QString id() const { return m_id; }
    // The app's own executable, which Codex starts as the bridge.
    QString bridgeExecutable;
    std::optional<QString> status() const override { return m_status; }
    void setStatus(const std::optional<QString> &status);
    std::optional<QDateTime> startedAt() const override { return m_startedAt; }
    std::optional<QDateTime> heardAt() const override { return m_heardAt; }
    std::optional<QUuid> handoffID() const { return m_handoffID; }
    // One run is one turn.
    bool isWorking() const override { return hasProcess(); }
    bool hasProcess() const override { return m_process != nullptr; }
    QString inbox() const;

    bool start(const QString &prompt, const QString &folder, const std::optional<QString> &resume,
               const std::optional<QString> &fork, const std::optional<QUuid> &handoffID,
               const QStringList &teammates, const QMap<QString, QString> &environment);
    void interrupt(const QString &note);
    // The room stops the member: no restart, the run reports as stopped.
    void terminate() override;
    void handleLine(const QByteArray &line);
    void readInbox();

    std::function<void(const QString &text)> onMessage;
    std::function<Answer(const QString &teammate, const QString &title, const QString &task)> onAsk;
    std::function<Answer(const QString &title, const QStringList &people, const QString &task)> onStartChat;
    std::function<void(const QString &thread)> onThread;
    std::function<void(const Outcome &outcome)> onDone;
    std::function<void(const QString &path)> onEdit;

Q_SIGNALS:
    void changed();

private:
    void processEnded(AgentProcess *process);
    void errorText(const QString &text);
    void watchInbox();
    void stopWatching();

    QString m_id;
    QString m_chatFolder;
    std::optional<QString> m_status;
    std::optional<QDateTime> m_startedAt;
    std::optional<QDateTime> m_heardAt;
    std::optional<QUuid> m_handoffID;
    QPointer<AgentProcess> m_process;
    QString m_folder;
    QString m_prompt;
    QString m_lastMessage;
    QStringList m_changed;
    std::optional<QString> m_failure;
    bool m_completed = false;
    bool m_stopped = false;
    QStringList m_errorLines;
    std::optional<QString> m_interruptNote;
    std::optional<QString> m_thread;
    QMap<QString, QString> m_environment;
    std::unique_ptr<FileEvents> m_inbox;
    quint64 m_inboxRead = 0;
    QStringList m_teammates;
};
