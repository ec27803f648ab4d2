#pragma once

#include "team/MemberDriver.h"

#include "agents/AgentProcess.h"
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>


// Any other agent with a command line: one run through the shell per turn, the prompt in
// $OMBREL_PROMPT ("{prompt}" in the template stands for it, quoted) or on standard input, the
// whole output as its answer. Main thread only.
class CustomMember final : public QObject, public MemberDriver
{
    Q_OBJECT

public:
    // Output kept of one turn; a member that prints more is stopped.
    static constexpr qsizetype maxOutputBytes = 2 * 1024 * 1024;
    // The end of its standard error kept, for the line that says why it failed.
    static constexpr qsizetype maxErrorBytes = 64 * 1024;
    // What the transcript says of a member stopped for printing too much.
    static QString overflowText();

    explicit CustomMember(const QString &id, QObject *parent = nullptr);
    ~CustomMember() override;

    static std::optional<QString> findExecutable(const QString &name);
    // Whether the first word of the command line (as the shell splits it) is found.
    static bool isRunnable(const QString &commandLine);
    // Ready command lines for the agent tools found here: (name, command line).
    static QList<std::pair<QString, QString>> presets();
    // The line the shell runs: every "{prompt}" becomes "$OMBREL_PROMPT" in double quotes.
    static QString shellText(const QString &templateLine);

    QString id() const { return m_id; }
    bool isWorking() const override { return m_working; }
    std::optional<QString> status() const override { return m_status; }
    std::optional<QDateTime> startedAt() const override { return m_startedAt; }
    bool hasProcess() const override { return m_process != nullptr; }
    // The bytes of output and error it holds for the turn, its process's unfinished line too.
    qsizetype bufferedBytes() const;

    void run(const QString &prompt, const QString &templateLine, const QString &folder,
             const QMap<QString, QString> &environment);
    void terminate() override;

    std::function<void(const QString &text, bool failed)> onDone;

Q_SIGNALS:
    void changed();

private:
    void finish(AgentProcess *process, int exitCode);

    QString m_id;
    bool m_working = false;
    std::optional<QString> m_status;
    std::optional<QDateTime> m_startedAt;
    QPointer<AgentProcess> m_process;
    QByteArray m_output;
    QByteArray m_error;
    bool m_overflowed = false;
};
