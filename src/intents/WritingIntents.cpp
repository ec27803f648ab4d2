#include "intents/WritingIntents.h"

#include "intents/IntentData.h"
#include "intents/IntentModel.h"
#include "store/DataFiles.h"
#include "store/SaveWriter.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"
#include "platform/Log.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

QDBusMessage failedReply(const QDBusMessage &call, const QString &sentence)
{
    return call.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.Failed"), sentence);
}

WritingIntents::WritingIntents(QString dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
{
}

QString WritingIntents::itemOfIntent(const QString &intent)
{
    static const QList<std::pair<QLatin1String, QString>> items{
        {QLatin1String("Todo"), QStringLiteral("to-do")},         {QLatin1String("Note"), QStringLiteral("note")},
        {QLatin1String("Routine"), QStringLiteral("routine")},    {QLatin1String("Reminder"), QStringLiteral("reminder")},
        {QLatin1String("Countdown"), QStringLiteral("countdown")}, {QLatin1String("Timer"), QStringLiteral("timer")},
        {QLatin1String("Workspace"), QStringLiteral("workspace")},
    };
    for (const auto &[word, item] : items) {
        if (intent.contains(word))
            return item;
    }
    return QStringLiteral("change");
}

void WritingIntents::add(Work work, Answer answer, bool onAppThread, const QString &item, HeldUp heldUp, Work again)
{
    const quint64 serial = ++m_serials;
    if (!again)
        again = work;
    m_queue.push_back({std::move(work), std::move(again), std::move(answer), onAppThread, std::chrono::steady_clock::now(),
                       item, std::move(heldUp), serial});
    if (m_queue.back().heldUp)
        QTimer::singleShot(answerMs, this, [this, serial] { answerIfHeldUp(serial); });
    // Within an answer the queue goes on once the answer returns.
    if (m_queue.size() == 1 && !m_answering && !m_quitting)
        attempt();
}

void WritingIntents::add(const QDBusConnection &connection, const QDBusMessage &call, CallWork work, bool onAppThread,
                         const QString &item, HeldUpReply heldUp)
{
    // Written by the work, read by the answer after it.
    auto reply = std::make_shared<QDBusMessage>();
    HeldUp told;
    if (heldUp) {
        told = [connection, heldUp = std::move(heldUp)](const QString &sentence) {
            QDBusConnection(connection).send(heldUp(sentence));
        };
    }
    Work again = [work](IntentData &data) { static_cast<void>(work(data)); };
    add([reply, work = std::move(work)](IntentData &data) { *reply = work(data); },
        [connection, call, reply](const std::optional<QString> &refused) {
            QDBusConnection(connection).send(refused ? failedReply(call, *refused) : *reply);
        },
        onAppThread, item, std::move(told), std::move(again));
}

void WritingIntents::answerIfHeldUp(quint64 serial)
{
    using namespace std::chrono;
    // Waiting for the lock is no disk holding it up: that answer comes with the lock's bound.
    if (!m_onWriter)
        return;
    for (Pending &pending : m_queue) {
        if (pending.serial != serial || pending.answered)
            continue;
        // One more try for the lock just went out, and the writer has not had a moment yet:
        // looked at again shortly, while there is time before the callers give up.
        const auto now = steady_clock::now();
        if (now - m_onWriterSince < milliseconds(500) && now - pending.since < milliseconds(answerMs + 1500)) {
            QTimer::singleShot(250, this, [this, serial] { answerIfHeldUp(serial); });
            return;
        }
        pending.answered = true;
        const QString sentence = ::heldUpSentence(pending.item);
        logLine(QStringLiteral("a writing intent waits for the disk: ") + sentence);
        pending.heldUp(sentence);
        return;
    }
}

void WritingIntents::attempt()
{
    // At quit what is left is made by makeRestAtQuit.
    if (m_quitting || m_queue.empty())
        return;
    const Pending &next = m_queue.front();
    const IntentRequest here = IntentRequest::here();
    SaveWriter *writer = here.model ? here.model->saving().writer() : nullptr;
    if (!writer || next.onAppThread) {
        finish(performLocked(next.work, m_dataFolder, here));
        return;
    }
    m_onWriter = true;
    m_onWriterSince = std::chrono::steady_clock::now();
    auto turn = std::make_shared<WriterTurn>();
    m_turn = turn;
    writer->perform([turn, work = next.work, folder = here.model->dataFolder(),
                     request = IntentRequest::onWriter(here.model->currentWorkspace())] {
        turn->done = performLocked(work, folder, request);
        turn->ran.store(true, std::memory_order_release);
    },
                    [self = QPointer<WritingIntents>(this), turn] {
                        // A turn the quit took over is over.
                        if (self && self->m_turn == turn)
                            self->finish(turn->done);
                    });
}

WritingIntents::Done WritingIntents::performLocked(const Work &work, const QString &folder, const IntentRequest &request)
{
    Done done;
    const DataFolderLock lock{DataFolderLock::Tried{}};
    if (!lock.held()) {
        done.busy = lock.busy();
        done.lockFailure = lock.failure();
        return done;
    }
    done.held = true;
    IntentData data(request, folder);
    work(data);
    done.workspacesRead = data.workspacesRead();
    done.timersRead = data.timersRead();
    return done;
}

void WritingIntents::finish(const Done &done)
{
    using namespace std::chrono;
    // Made at quit already.
    if (m_queue.empty())
        return;
    const bool cameBack = m_onWriter;
    m_onWriter = false;
    m_turn.reset();
    Pending &next = m_queue.front();
    // Told it will be saved once the disk answers: the lock's bound counts from now.
    if (cameBack && next.answered && !next.boundRestarted) {
        next.since = steady_clock::now();
        next.boundRestarted = true;
    }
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
    const bool answered = next.answered;
    m_queue.pop_front();
    m_answering = true;
    // A caller told its change will be saved hears no more; the log has what came of it.
    if (!answered)
        answer(refused);
    else if (refused)
        logLine(QStringLiteral("a writing intent held up by the disk could not be made after all: ") + *refused);
    m_answering = false;
    if (!m_queue.empty() && !m_quitting)
        attempt();
}

void WritingIntents::holdAtQuit()
{
    m_quitting = true;
}

void WritingIntents::makeRestAtQuit()
{
    m_quitting = true;
    // The writer made the front one since the quit's wait, and its outcome has not come back
    // yet: taken up as it would have been.
    if (m_onWriter && m_turn && m_turn->ran.load(std::memory_order_acquire)) {
        const std::shared_ptr<WriterTurn> turn = m_turn;
        finish(turn->done);
    }
    m_turn.reset();
    // The disk holds the writer up: whatever is left waits for it.
    const bool stuck = m_onWriter;
    while (!m_queue.empty()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        // The writer may be in the front one's work still: made again here, apart from what its
        // answer reads.
        const bool onWriter = std::exchange(m_onWriter, false);
        const Done done = performLocked(onWriter ? next.again : next.work, m_dataFolder, IntentRequest::here());
        const QString sentence = ::heldUpSentence(next.item);
        if (!done.held) {
            const QString why = done.busy ? QStringLiteral("the data folder is in use by %1").arg(DataFolderLock::holder(m_dataFolder))
                                          : done.lockFailure;
            logLine(QStringLiteral("a writing intent could not be made before quitting: ") + why);
            if (!next.answered)
                next.answer(QStringLiteral("Couldn't change anything: %1.").arg(why));
            continue;
        }
        logLine(QStringLiteral("a writing intent the disk held up was made before quitting, to be saved with the rest"));
        if (next.answered)
            continue;
        if (next.heldUp && (stuck || onWriter))
            next.heldUp(sentence);
        else
            next.answer(std::nullopt);
    }
}
