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

void WritingIntents::add(Work work, Answer answer, bool onAppThread)
{
    m_queue.push_back({std::move(work), std::move(answer), onAppThread, std::chrono::steady_clock::now()});
    // Within an answer the queue goes on once the answer returns.
    if (m_queue.size() == 1 && !m_answering)
        attempt();
}

void WritingIntents::add(const QDBusConnection &connection, const QDBusMessage &call, CallWork work, bool onAppThread)
{
    // Written by the work, read by the answer after it.
    auto reply = std::make_shared<QDBusMessage>();
    add([reply, work = std::move(work)](IntentData &data) { *reply = work(data); },
        [connection, call, reply](const std::optional<QString> &refused) {
            QDBusConnection(connection).send(refused ? failedReply(call, *refused) : *reply);
        },
        onAppThread);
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
    work(data);
    done.workspacesRead = data.workspacesRead();
    done.timersRead = data.timersRead();
    return done;
}

void WritingIntents::finish(const Done &done)
{
    using namespace std::chrono;
    const Pending &next = m_queue.front();
    std::optional<QString> refused;
    if (!done.held) {
        if (done.busy && steady_clock::now() - next.since < milliseconds(DataFolderLock::giveUpMs)) {
            QTimer::singleShot(lockRetryMs, this, [this] { attempt(); });
            return;
        }
        refused = done.busy ? QStringLiteral("Couldn't change anything: the data folder has been in use by %1 "
                                             "for over %2 seconds.")
                                  .arg(DataFolderLock::holder(m_dataFolder))
                                  .arg(DataFolderLock::giveUpMs / 1000)
                            : QStringLiteral("Couldn't change anything: %1.").arg(done.lockFailure);
    }
    // Before the answer, so that whoever asks next (or looks at the panel) finds what was kept:
    // the bytes the writer left, not read again here.
    if (const std::shared_ptr<IntentModel> model = runningModel()) {
        for (const IntentData::WorkspaceFiles &read : done.workspacesRead) {
            if (WorkspaceData *space = model->space(read.workspace))
                space->takeUp(read.files);
        }
        if (done.timersRead)
            model->timers().list().takeUp(done.timersRead->bytes);
    }
    // Taken off first: an answer may add the next request.
    const Answer answer = next.answer;
    m_queue.pop_front();
    m_answering = true;
    answer(refused);
    m_answering = false;
    if (!m_queue.empty())
        attempt();
}
