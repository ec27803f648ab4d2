#pragma once

#include "intents/IntentData.h"
#include "store/Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// The error a refused intent answers with, carrying its sentence.
QDBusMessage failedReply(const QDBusMessage &call, const QString &sentence);

// The running app's writing intents (from the bus and from the shortcut prompt), one at a time in
// the order they came, each answered once its change was saved or refused, so two never
// interleave their changes. The
// data folder's lock is tried without waiting, again every lockRetryMs; after
// DataFolderLock::giveUpMs the caller hears who holds it. With the app's writer the whole
// request (the lock, a fresh read of the files, the change, the save) runs on the writer's
// thread, so the app's thread waits for neither the lock nor the disk; the app's stores then take
// up what was written before the answer goes out, and a refused change was never in them. An
// intent that acts on the app itself runs on the app's thread.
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

    explicit WritingIntents(QString dataFolder, QObject *parent = nullptr);

    void add(Work work, Answer answer, bool onAppThread = false);
    // The call's reply must have been delayed; it is sent on `connection`.
    void add(const QDBusConnection &connection, const QDBusMessage &call, CallWork work, bool onAppThread = false);

    static constexpr int lockRetryMs = 20;

private:
    struct Pending
    {
        Work work;
        Answer answer;
        bool onAppThread = false;
        std::chrono::steady_clock::time_point since;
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

    void attempt();
    void finish(const Done &done);
    // On the writer's thread `current` is the app's workspace, and the request acts on the files.
    static Done performLocked(const Work &work, const QString &folder, const std::optional<Workspace> &current);

    QString m_dataFolder;
    std::deque<Pending> m_queue;
    bool m_answering = false;
};
