#include "intents/WritingIntents.h"

#include "intents/IntentData.h"
#include "intents/IntentModel.h"
#include "store/DataFiles.h"
#include "store/SaveWriter.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

#include <QPointer>
#include <QTimer>

#include <memory>

QDBusMessage failedReply(const QDBusMessage &call, const QString &sentence)
{
    return call.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.Failed"), sentence);
}

WritingIntents::WritingIntents(QString dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
{
}

void WritingIntents::add(const QDBusConnection &connection, const QDBusMessage &call, Work work, bool onAppThread)
{
    m_queue.push_back({connection, call, std::move(work), onAppThread, std::chrono::steady_clock::now()});
    if (m_queue.size() == 1)
        attempt();
}

void WritingIntents::attempt()
{
    const Pending &next = m_queue.front();
    const std::shared_ptr<IntentModel> model = runningModel();
    SaveWriter *writer = SaveWriter::app();
    if (!model || !writer || next.onAppThread) {
        finish(performLocked(next.work, m_dataFolder, std::nullopt));
        return;
    }
    auto done = std::make_shared<Done>();
    writer->perform([done, work = next.work, folder = model->dataFolder(), current = model->currentWorkspace()] {
        *done = performLocked(work, folder, current);
    },
                    [self = QPointer<WritingIntents>(this), done] {
                        if (self)
                            self->finish(*done);
                    });
}

WritingIntents::Done WritingIntents::performLocked(const Work &work, const QString &folder, const std::optional<Workspace> &current)
{
    Done done;
    const DataFolderLock lock{DataFolderLock::Tried{}};
    if (!lock.held()) {
        done.busy = lock.busy();
        done.lockFailure = lock.failure();
        return done;
    }
    done.held = true;
    std::optional<FilesOnlyRequest> filesOnly;
    if (current)
        filesOnly.emplace(*current);
    IntentData data(folder);
    done.reply = work(data);
    done.workspacesRead = data.workspacesRead();
    done.timersRead = data.timersRead();
    return done;
}

void WritingIntents::finish(const Done &done)
{
    using namespace std::chrono;
    const Pending &next = m_queue.front();
    QDBusMessage reply = done.reply;
    if (!done.held) {
        if (done.busy && steady_clock::now() - next.since < milliseconds(DataFolderLock::giveUpMs)) {
            QTimer::singleShot(lockRetryMs, this, [this] { attempt(); });
            return;
        }
        reply = failedReply(next.call, done.busy ? QStringLiteral("Couldn't change anything: the data folder has been in use by %1 "
                                                                  "for over %2 seconds.")
                                                       .arg(DataFolderLock::holder(m_dataFolder))
                                                       .arg(DataFolderLock::giveUpMs / 1000)
                                                 : QStringLiteral("Couldn't change anything: %1.").arg(done.lockFailure));
    }
    // Before the answer, so that whoever asks next (or looks at the panel) finds what was kept.
    if (const std::shared_ptr<IntentModel> model = runningModel()) {
        for (const Workspace &workspace : done.workspacesRead) {
            if (WorkspaceData *space = model->space(workspace))
                space->reloadAll();
        }
        if (done.timersRead)
            model->timers().list().reload();
    }
    QDBusConnection(next.connection).send(reply);
    m_queue.pop_front();
    if (!m_queue.empty())
        attempt();
}
