#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// Cuts a byte stream into lines at line feeds; a last line without one stays in the buffer. A
// line longer than `maxLineBytes` is cut there, marked, and given out at once; the rest of it,
// up to its line feed, is dropped, so the buffer never holds more than one capped line.
class LineBuffer final
{
public:
    // Room for an agent's event line that carries a picture.
    static constexpr qsizetype maxLineBytes = 4 * 1024 * 1024;
    // Ends a line that was cut.
    static const QByteArray cutMark;

    // The complete lines in `bytes` (and what was left over before), in order.
    QList<QByteArray> append(const QByteArray &bytes);
    const QByteArray &pending() const { return m_buffer; }

private:
    QByteArray m_buffer;
    // Dropping the rest of a cut line.
    bool m_skipping = false;
};

// One run of a command-line agent as a child process in a process group of its own, so that
// stopping it ends whatever it started too: SIGTERM to the group, SIGKILL after a grace.
// Standard output arrives as batches of complete lines, standard error as text chunks.
class AgentProcess final : public QObject
{
    Q_OBJECT

public:
    static constexpr int terminateGraceMs = 2000;

    explicit AgentProcess(QObject *parent = nullptr);
    ~AgentProcess() override;

    // False, with the reason, when the program could not start.
    bool start(const QString &program, const QStringList &arguments, const QString &folder,
               const QStringList &environment, QString *error);
    qint64 pid() const { return m_pid; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // The exit status once ended; -1 when a signal ended it.
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    // Output after the last line feed.
    QByteArray pendingOutput() const { return m_buffer.pending(); }
    // Every byte read from standard output so far, dropped ones too.
    qint64 outputBytes() const { return m_outputBytes; }

    // Writes are dropped once the input is closed or the agent has gone.
    void write(const QByteArray &bytes);
    void closeInput();
    bool inputOpen() const { return m_inputOpen; }

    void terminate();
    // Ctrl-C for the agent itself: it ends its turn, what it started is its own business.
    void interrupt();

Q_SIGNALS:
    void lines(const QList<QByteArray> &lines);
    // On each read of standard output, before its lines, with `outputBytes()`.
    void outputRead(qint64 total);
    void errorText(const QString &text);
    // Once, after the process has ended, whatever the cause.
    void ended(qint64 pid);

private:
    void readOutput();
    void readError();
    void signalGroup(int signal);

    QProcess m_process;
    LineBuffer m_buffer;
    QTimer m_killTimer;
    qint64 m_pid = 0;
    qint64 m_outputBytes = 0;
    bool m_inputOpen = false;
};
