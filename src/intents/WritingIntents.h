#pragma once

#include "intents/IntentData.h"
#include "store/SaveWriter.h"
#include "store/Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The error a refused intent answers with, carrying its sentence.
QDBusMessage failedReply(const QDBusMessage &call, const QString &sentence);

// The running app's writing intents (from the bus and from the shortcut prompt), one at a time in
// the order they came, each answered once its change was saved or refused, so two never
// interleave their changes. The
// data folder's lock is tried without waiting, again every lockRetryMs; after
// DataFolderLock::giveUpMs the caller hears who holds it. With the app's writer the whole
// request (the lock, a fresh read of the files, the change, the save) runs on the writer's
// thread as a request of its own (IntentRequest::onWriter: the files, the app's workspace, stores
// that write at once), so the app's thread waits for neither the lock nor the disk; the app's
// stores then take up what was written before the answer goes out, and a refused change was never
// in them. An intent that acts on the app itself runs on the app's thread, on the app's stores.
//
// A disk that does not answer holds the writer up: a request still on it, or waiting behind it,
// answerMs after it came is answered that the disk isn't answering and the change will be saved
// when it does (which is so: it stays in line and runs then), before any caller's own timeout,
// and never as a failure.
class WritingIntents final : public QObject
{
public:
    // Makes the change on what `data` reaches; it keeps its own result for the answer.
    using Work = std::function<void(IntentData &data)>;
    // Runs on the app's thread once the work ran (nothing), or with the sentence the request was
    // refused with before it could run (the lock).
    using Answer = std::function<void(const std::optional<QString> &refused)>;
    // A bus call's change, giving the reply.
    using CallWork = std::function<QDBusMessage(IntentData &data)>;
    // Runs on the app's thread in place of the answer when the disk holds the request up, with
    // the sentence that says so; the answer never runs then.
    using HeldUp = std::function<void(const QString &sentence)>;
    // The reply to a bus call the disk holds up.
    using HeldUpReply = std::function<QDBusMessage(const QString &sentence)>;

    explicit WritingIntents(QString dataFolder, QObject *parent = nullptr);

    // `item` names what the change saves ("to-do"; "change" when empty). `again` is the same
    // change leaving what the answer reads alone (the work when none), for a quit that makes it
    // while the writer may be making it still.
    void add(Work work, Answer answer, bool onAppThread = false, const QString &item = {}, HeldUp heldUp = {},
             Work again = {});
    // The call's reply must have been delayed; it is sent on `connection`.
    void add(const QDBusConnection &connection, const QDBusMessage &call, CallWork work, bool onAppThread = false,
             const QString &item = {}, HeldUpReply heldUp = {});

    // What a writing intent's change saves, by its name: "to-do", "note", ..., else "change".
    static QString itemOfIntent(const QString &intent);

    // At quit, before the app's last saves: nothing more goes to the writer.
    void holdAtQuit();
    // At quit, once the writer had its time: each request it has not come back from is made on
    // the app's stores, so that the quit saves it or keeps it in its copy with the rest. A caller
    // not answered yet hears that the disk holds it up, or what came of it.
    void makeRestAtQuit();

    static constexpr int lockRetryMs = 20;
    // Well before the callers' own timeouts (25 s on the bus).
    static constexpr int answerMs = heldUpMs;

private:
    struct Pending
    {
        Work work;
        Work again;
        Answer answer;
        bool onAppThread = false;
        std::chrono::steady_clock::time_point since;
        QString item;
        HeldUp heldUp;
        quint64 serial = 0;
        // Told already that the disk holds it up.
        bool answered = false;
        bool boundRestarted = false;
    };
    struct Done
    {
        bool held = false;
        bool busy = false;
        QString lockFailure;
        // What the request read from the files rather than from the app's stores.
        QList<IntentData::WorkspaceFiles> workspacesRead;
        std::optional<FileBytes> timersRead;
    };

    // One request's turn on the writer: its outcome, once the writer made it.
    struct WriterTurn
    {
        Done done;
        std::atomic<bool> ran{false};
    };

    void attempt();
    void finish(const Done &done);
    // answerMs after the request came: told it is held up when the writer still has the turn.
    void answerIfHeldUp(quint64 serial);
    // A request on the writer acts on the files, in the app's workspace; one on the app's thread
    // on the app's stores (or the files, where no app runs).
    static Done performLocked(const Work &work, const QString &folder, const IntentRequest &request);

    QString m_dataFolder;
    std::deque<Pending> m_queue;
    bool m_answering = false;
    // The front request is on the writer, which has not come back from it yet.
    bool m_onWriter = false;
    std::chrono::steady_clock::time_point m_onWriterSince;
    quint64 m_serials = 0;
    bool m_quitting = false;
    std::shared_ptr<WriterTurn> m_turn;
};
