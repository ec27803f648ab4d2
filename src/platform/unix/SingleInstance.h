#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

// One running app per user: a local socket in the runtime folder. A later start finds it, asks
// the running app to reopen (bring itself forward) and ends; `notch open` brings the app up the
// same way. Only processes of the same user are heard.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim { first, otherRuns };

    static constexpr int claimWaitMs = 10000;

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Blocking, and usable before the application object exists. When a running instance of ours
    // answers, it has been asked to reopen: otherRuns. Otherwise this process is the one (first)
    // and holds the claim until listen(), so a start at the same moment waits for it rather than
    // starting a second app; a claim held by another start for longer than claimWaitMs counts as
    // another instance.
    Claim claim();
    // Serves reopen requests from now on (needs the application object) and ends the claim.
    // False, with the reason, when the socket cannot be made; the app then runs unshared.
    bool listen(QString *error = nullptr);

    QString socketPath() const { return m_socketPath; }
    bool isListening() const;

    // <socketFolder()>/ombrel-<uid>.socket; empty when there is no folder to trust.
    static QString defaultSocketPath();
    // The user's private runtime folder (privateRuntimeDir), so no other user can take the
    // socket's name first; empty (after a log line) when there is none to trust.
    static QString socketFolder();
    // A start for one of the app's shortcuts (1 to shortcutCount; 0: none): claim() then hands
    // the running instance that shortcut instead of a reopen.
    static constexpr int shortcutCount = 10;
    void setShortcut(int number) { m_shortcut = number >= 1 && number <= shortcutCount ? number : 0; }
    // The shortcut a request line names, or 0 when it names none.
    static int shortcutNumber(const QByteArray &line);
    // Asks the instance at `socketPath` to reopen; true when it confirmed within the time.
    static bool sendReopen(const QString &socketPath, int timeoutMs = 2000);

Q_SIGNALS:
    void reopenRequested();
    // Another start asked for shortcut `number` (1 to shortcutCount).
    void shortcutRequested(int number);

private:
    struct Peer;

    void releaseClaim();
    void accept();
    void read(int fd);
    void drop(int fd);

    QString m_socketPath;
    int m_lockFd = -1;
    int m_shortcut = 0;
    // The listening socket and the starts connected to it, by descriptor.
    int m_listenFd = -1;
    QSocketNotifier *m_listening = nullptr;
    std::map<int, std::unique_ptr<Peer>> m_peers;
};
