/*
 * Runs a command line through /bin/sh and gathers what it prints until it ends. run starts the
 * process and connects its signals, which fill m_output and m_error; the ended signal leads,
 * through a Clock delay, to finish, which resets the state and hands the result to onDone.
 * m_process marks the member as busy from a successful start until finish. The static functions
 * look up programs and build command lines.
 */
#include "team/CustomMember.h"

#include "agents/AgentProcess.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

CustomMember::CustomMember(const QString &id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}

CustomMember::~CustomMember()
{
    if (m_process) {
        // Disconnected first, so that no signal sent while the process is destroyed reaches
        // lambdas that use this object's members.
        m_process->disconnect(this);
        delete m_process.data();
    }
}

QString CustomMember::overflowText()
{
    return QStringLiteral("It printed more than %1 MiB in one turn, so it was stopped.").arg(maxOutputBytes / (1024 * 1024));
}

qsizetype CustomMember::bufferedBytes() const
{
    return m_output.size() + m_error.size() + (m_process ? m_process->pendingOutput().size() : 0);
}

// An absolute path is checked as it stands, and a relative one with a slash is refused. A bare
// name is looked for in the fixed folders below, not in PATH, and the first hit wins.
std::optional<QString> CustomMember::findExecutable(const QString &name)
{
    const auto executable = [](const QString &path) {
        const QFileInfo info(path);
        // Folders can carry the executable bit too, hence the isFile test.
        return info.isFile() && info.isExecutable();
    };
    if (name.startsWith(QLatin1Char('/')))
        return executable(name) ? std::optional<QString>(name) : std::nullopt;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString home = homeDir();
    for (const QString &folder : {home + QStringLiteral("/.local/bin"), QStringLiteral("/opt/homebrew/bin"),
                                  QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                                  home + QStringLiteral("/.npm-global/bin"), home + QStringLiteral("/.bun/bin")}) {
        const QString path = folder + QLatin1Char('/') + name;
        if (executable(path))
            return path;
    }
    return std::nullopt;
}

bool CustomMember::isRunnable(const QString &commandLine)
{
    // Read as the shell reads it, so a quoted path with a space in it counts as one word.
    const QStringList words = QProcess::splitCommand(commandLine);
    return !words.isEmpty() && findExecutable(words.first()).has_value();
}

QList<std::pair<QString, QString>> CustomMember::presets()
{
    static const QList<std::pair<const char *, std::pair<const char *, const char *>>> tools{
        {"gemini", {"Gemini", " --approval-mode auto_edit {prompt}"}},
        {"kimi", {"Kimi", " --print -c {prompt}"}},
        {"qwen", {"Qwen", " --approval-mode auto_edit {prompt}"}},
        {"opencode", {"OpenCode", " run {prompt}"}}};
    QList<std::pair<QString, QString>> found;
    for (const auto &[executable, preset] : tools) {
        const auto path = findExecutable(QLatin1String(executable));
        // The path goes into a shell line: quoted, and not offered when the shell would still
        // read something inside the quotes.
        if (!path || path->contains(QRegularExpression(QStringLiteral("[\"$`\\\\]"))))
            continue;
        found.append({QLatin1String(preset.first), QLatin1Char('"') + *path + QLatin1Char('"') + QLatin1String(preset.second)});
    }
    return found;
}

// The prompt's text never enters the shell line. The shell expands the quoted variable to a single
// argument, so quotes, semicolons or line feeds in a prompt aren't read as shell syntax.
QString CustomMember::shellText(const QString &templateLine)
{
    QString text = templateLine;
    text.replace(QStringLiteral("{prompt}"), QStringLiteral("\"$OMBREL_PROMPT\""));
    return text;
}

void CustomMember::run(const QString &prompt, const QString &templateLine, const QString &folder,
                       const QMap<QString, QString> &environment)
{
    // A call while a process is held is dropped, without an onDone call.
    if (m_process)
        return;
    const bool placeholder = templateLine.contains(QStringLiteral("{prompt}"));
    QMap<QString, QString> env = environment;
    env.insert(QStringLiteral("OMBREL_PROMPT"), prompt);
    env.insert(QStringLiteral("PATH"), env.value(QStringLiteral("PATH")) + QLatin1Char(':') + homeDir() + QStringLiteral("/.npm-global/bin"));
    QStringList envList;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        envList << it.key() + QLatin1Char('=') + it.value();
    auto *process = new AgentProcess(this);
    QString error;
    if (!process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shellText(templateLine)}, folder, envList, &error)) {
        // m_process isn't set yet, so the member stays idle; onDone is called before run returns,
        // and changed isn't emitted.
        delete process;
        if (onDone)
            onDone(QStringLiteral("Couldn't start: ") + error, true);
        return;
    }
    m_process = process;
    m_output.clear();
    m_error.clear();
    m_overflowed = false;
    // Counted as it is read, dropped bytes too: output without line feeds never makes a line.
    connect(process, &AgentProcess::outputRead, this, [this, process](qint64 total) {
        if (m_overflowed || total <= maxOutputBytes)
            return;
        // Set before terminate, so lines that still arrive are dropped and finish reports the
        // overflow. Exactly 2097152 bytes still pass; one more trips it.
        m_overflowed = true;
        m_output.clear();
        process->terminate();
    });
    connect(process, &AgentProcess::lines, this, [this](const QList<QByteArray> &lines) {
        if (m_overflowed)
            return;
        for (const QByteArray &line : lines)
            m_output += line + '\n';
    });
    connect(process, &AgentProcess::errorText, this, [this](const QString &text) {
        m_error += text.toUtf8();
        if (m_error.size() > maxErrorBytes)
            m_error.remove(0, m_error.size() - maxErrorBytes);
    });
    connect(process, &AgentProcess::ended, this, [this, process] {
        if (!m_overflowed)
            m_output += process->pendingOutput();
        const int code = process->exitCode();
        QPointer<CustomMember> self(this);
        // Until finish runs, m_process stays set and the connections stay live, so late error text
        // still counts and a new run is refused. self covers a member deleted during the wait.
        Clock::instance().schedule(300, [self, process, code] {
            if (self)
                self->finish(process, code);
        });
    });
    m_working = true;
    m_status = QStringLiteral("Working");
    m_startedAt = Clock::instance().now();
    Q_EMIT changed();
    if (!placeholder)
        process->write(prompt.toUtf8());
    // Closed in both cases, so a program that reads standard input meets its end instead of
    // waiting for more.
    process->closeInput();
}

// Leaves the state alone: m_working stays true until the ended signal leads to finish, which calls
// onDone as for any other run.
void CustomMember::terminate()
{
    if (m_process)
        m_process->terminate();
}

void CustomMember::finish(AgentProcess *process, int exitCode)
{
    if (m_process != process)
        return;
    // Cleared before onDone, which comes last on both paths, so the callback can call run again.
    m_process = nullptr;
    process->deleteLater();
    m_working = false;
    m_status.reset();
    m_startedAt.reset();
    Q_EMIT changed();
    if (m_overflowed) {
        if (onDone)
            onDone(overflowText(), true);
        return;
    }
    const QString output = QString::fromUtf8(m_output).trimmed();
    // Exit code 0 with nothing but white space printed counts as failed too. A non-zero code with
    // output keeps that output as the text.
    const bool failed = exitCode != 0 || output.isEmpty();
    QString lastError;
    const QStringList errorLines = QString::fromUtf8(m_error).split(QLatin1Char('\n'));
    // Searched from the end for a line that isn't empty: "a\nb\n" splits into a, b and an empty
    // string, and gives b.
    for (auto it = errorLines.crbegin(); it != errorLines.crend(); ++it) {
        if (!it->isEmpty()) {
            lastError = *it;
            break;
        }
    }
    QString text = output;
    if (failed && output.isEmpty())
        text = lastError.isEmpty() ? QStringLiteral("It didn't answer.") : lastError;
    if (onDone)
        onDone(text, failed);
}
