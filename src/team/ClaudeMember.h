#pragma once

#include "agents/AgentProcess.h"
#include "agents/AgentModels.h"
#include "agents/ChatRecords.h"
#include "team/MemberDriver.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>


// One Claude Code member of a team chat: a long-running `claude` process spoken to in JSON
// lines, one user message per turn. It keeps what the views show (working, status, the pending
// approval) and reports everything else to its room through the callbacks. Main thread only.
//
// The static half is shared with the assistant chat: the activity texts of a tool call and the
// check of a shell command that may run without asking.
class ClaudeMember final : public QObject, public MemberDriver
{
    Q_OBJECT

public:
    explicit ClaudeMember(const QString &id, QObject *parent = nullptr);
    ~ClaudeMember() override;

    // --- Activity texts and the command check (pure) --------------------------------------------
    // A coarse label from the tool name alone.
    static QString activityLabel(const std::optional<QString> &tool);
    // The detailed description from the name and the input.
    static QString describeTool(const QString &tool, const QJsonObject &input);
    // White space collapsed to single spaces; cut to `limit` characters with "…".
    static QString shorten(const QString &text, int limit);
    // True only when every piece of the command is a read-only command whose options, per
    // command, can neither write, run code nor wait forever, and no path in it is a place that
    // holds secrets. `extraPrefixes` name further commands of the shared table; build and test
    // commands count only when `allowsBuildAndTest`; relative paths are taken from `folder`.
    static bool isSafeCommand(const QString &command, const QStringList &extraPrefixes, bool allowsBuildAndTest,
                              const QString &folder = {});
    // The input a Bash request is allowed with unasked: the command confined, writing nothing but
    // the private /tmp, or for a build or test command also `folder`. Nothing: it asks (not safe,
    // or no confinement can be made here).
    static std::optional<QJsonObject> unaskedCommand(const QJsonObject &input, const QString &folder);
    // A path (made canonical first) whose contents are secrets: keys, tokens, key rings, browser
    // profiles, shell histories, environment files, other processes' environments.
    static bool namesSecretPlace(const QString &path, const QString &folder = {});

    // --- What goes to Claude Code -----------------------------------------------------------------
    // The user message's content: the text, or the text and up to six attached pictures.
    static QJsonValue messageContent(const QString &text);
    // {"mcpServers": {"Ombrel": the notch server, "team": the in-process server}}.
    static QString mcpConfig();
    // The answer of its edit hook, which it asks before each Write, Edit, MultiEdit and
    // NotebookEdit, to `hookInput` (the tool's name and input): "ask" for a protected place
    // (the path made absolute against `folder` and resolved), else no say.
    static QJsonObject editHookAnswer(const QJsonObject &hookInput, const QString &folder);
    static constexpr const char *editHookID = "protected-places";
    static QStringList launchArguments(const QString &systemPrompt, const std::optional<QString> &sessionID,
                                       const std::optional<QString> &forkFrom);

    QString id() const { return m_id; }
    bool isWorking() const override { return m_working; }
    std::optional<QString> status() const override { return m_status; }
    void setStatus(const std::optional<QString> &status);
    std::optional<QDateTime> startedAt() const override { return m_startedAt; }
    std::optional<QDateTime> heardAt() const override { return m_heardAt; }
    // The tool use waiting for the person; later requests wait behind it, each answered in turn.
    const std::optional<ChatApproval> &approval() const { return m_approval; }
    bool hasProcess() const override { return m_process != nullptr; }
    bool inputOpen() const;
    AgentProcess *process() const { return m_process; }
    QString folder() const { return m_folder; }
    int lastContext() const { return m_lastContext; }

    // False, starting nothing, when a process runs already, Claude Code is not found or it
    // cannot start.
    bool launch(const QString &prompt, const QString &folder, const std::optional<QString> &sessionID,
                const std::optional<QString> &forkFrom, const QString &systemPrompt,
                const QMap<QString, QString> &environment);
    void send(const QString &text);
    void answer(bool allow);
    void replyTool(const QString &requestID, const std::optional<QJsonValue> &id, const QJsonObject &result);
    // Closes the input of an idle process; it ends by itself, or `stop` ends it.
    void closeInput();
    // Ends that process when it is still ours and running and no turn runs.
    void stop(AgentProcess *process);
    // Ends the process whatever it does (the person stopped the room).
    void terminate() override;
    void handleLine(const QByteArray &line);

    std::function<bool(const QString &tool)> autoAllow;
    // Whether a browser tool may run without asking (tool, input, folder); unset: it asks.
    std::function<bool(const QString &, const QJsonObject &, const QString &)> browserCanRun;
    // The question a browser tool's approval asks (tool, input), and what an OK of one leaves
    // behind (the site it may use from then on); unset: the generic title, nothing kept.
    std::function<QString(const QString &, const QJsonObject &)> browserQuestion;
    std::function<void(const QString &, const QJsonObject &)> browserAllowed;
    std::function<void()> onTurnBegin;
    std::function<void(const QString &text, bool startsNew)> onText;
    std::function<void(const QString &sessionID)> onSession;
    std::function<void()> onApproval;
    std::function<void(const QString &requestID, const QJsonObject &message)> onTool;
    std::function<void(const QString &text, bool isError)> onTurnEnd;
    std::function<void(double fraction)> onContext;
    std::function<void(const AgentModels::Usage &usage)> onUsage;
    std::function<void(bool wasWorking, const std::optional<QString> &lastError)> onExit;
    std::function<void(const QString &path)> onEdit;

Q_SIGNALS:
    void changed();
    // A line came while it works: only when it was last heard from changed.
    void heard();

private:
    void beginTurn();
    void writeLine(const QJsonObject &object);
    void allow(const QString &requestID, const QJsonObject &input);
    void permissionRequest(const QString &requestID, const QJsonObject &request);
    void showNextApproval();
    void processEnded(AgentProcess *process);
    void errorText(const QString &text);

    QString m_id;
    bool m_working = false;
    std::optional<QString> m_status;
    std::optional<QDateTime> m_startedAt;
    std::optional<QDateTime> m_heardAt;
    std::optional<ChatApproval> m_approval;
    QList<ChatApproval> m_waitingApprovals;
    int m_lastContext = 0;
    QPointer<AgentProcess> m_process;
    QStringList m_errorLines;
    bool m_streamed = false;
    QString m_folder;
};
