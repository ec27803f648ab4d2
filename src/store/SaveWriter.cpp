/*
 * Saves go through a queue that one detached thread drains in order, so that a slow disk holds up
 * that thread and not the one handing over the save. submit and perform append slots, run writes
 * or executes the front one, and its outcome then waits in a second list until deliverFinished
 * calls its `done`, either from a call queued to the receiver or directly from finish. Everything
 * both threads touch sits in one State under its mutex, which is let go during a write and during
 * a `done`. writeSaveJob does the actual save: lock, compare with the file, write.
 */
#include "store/SaveWriter.h"

#include "store/DataFiles.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// One entry of the queue, shared between the writer's thread and whoever holds its ticket. `job`
// and `done` may be swapped for newer ones until `started` is set, and `outcome` stays empty until
// the write or task has ended, which is what finish waits for.
struct SaveWriter::Slot
{
    SaveJob job;
    // Runs in place of a write (see perform).
    std::function<void()> task;
    Done done;
    bool started = false;
    std::optional<SaveOutcome> outcome;
};

struct SaveWriter::State
{
    Write write;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Ticket> queue;
    // Written, their outcome not yet run, in the order they were written.
    std::deque<Ticket> undelivered;
    // The bytes this process last wrote to each path.
    QHash<QString, QByteArray> written;
    // The maximum means that no bound was set: finish then waits as long as the write takes.
    Deadline deadline = Deadline::max();
    bool stopping = false;
    bool ended = false;
    // Gets the queued calls; null once the writer is gone.
    QObject *receiver = nullptr;
};

namespace {

std::mutex g_heldUpMutex;
std::function<void(const QString &)> g_heldUpReporter;

// Says the sentence heldUpMs into a write unless it ended first.
class HeldUpWatch final
{
public:
    explicit HeldUpWatch(const QString &path)
    {
        // Copied under the global mutex and called without it, so a slow reporter does not block
        // setHeldUpReporter. Without a reporter no thread is started.
        std::function<void(const QString &)> reporter;
        {
            std::lock_guard guard(g_heldUpMutex);
            reporter = g_heldUpReporter;
        }
        if (!reporter)
            return;
        m_thread = std::thread([this, reporter, sentence = heldUpSentence(itemOfFile(path))] {
            std::unique_lock guard(m_mutex);
            // The predicate covers a write that ended before this thread began to wait, as well as
            // spurious wakeups. A write of 3 s ends the wait early and says nothing; one of 9 s
            // has the sentence said at 8 s.
            if (!m_ended.wait_for(guard, std::chrono::milliseconds(heldUpMs), [this] { return m_done; }))
                reporter(sentence);
        });
    }
    ~HeldUpWatch()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard guard(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    HeldUpWatch(const HeldUpWatch &) = delete;
    HeldUpWatch &operator=(const HeldUpWatch &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

// isHeldUpSentence matches the words on both sides of the item, so a change of wording has to be
// made in both.
QString heldUpSentence(const QString &item)
{
    return QStringLiteral("The disk isn't answering. The %1 will be saved when it does.")
        .arg(item.isEmpty() ? QStringLiteral("change") : item);
}

bool isHeldUpSentence(const QString &line)
{
    static const QString start = QStringLiteral("The disk isn't answering. The ");
    static const QString end = QStringLiteral(" will be saved when it does.");
    // Strictly longer than both parts together, so the item between them cannot be empty.
    return line.size() > start.size() + end.size() && line.startsWith(start) && line.endsWith(end);
}

QString itemOfFile(const QString &path)
{
    static const QList<std::pair<QString, QString>> items{
        {QStringLiteral("todos.json"), QStringLiteral("to-do")},         {QStringLiteral("note.json"), QStringLiteral("note")},
        {QStringLiteral("routines.json"), QStringLiteral("routine")},    {QStringLiteral("reminders.json"), QStringLiteral("reminder")},
        {QStringLiteral("countdowns.json"), QStringLiteral("countdown")}, {QStringLiteral("timers.json"), QStringLiteral("timer")},
        {QStringLiteral("workspaces.json"), QStringLiteral("workspace")},
    };
    const QString name = path.section(QLatin1Char('/'), -1);
    for (const auto &[file, item] : items) {
        if (file == name)
            return item;
    }
    return QStringLiteral("change");
}

void setHeldUpReporter(std::function<void(const QString &sentence)> reporter)
{
    std::lock_guard guard(g_heldUpMutex);
    g_heldUpReporter = std::move(reporter);
}

SaveOutcome writeSaveJob(const SaveJob &job, const std::optional<QByteArray> &ownBytes, bool onlyTry)
{
    SaveOutcome outcome;
    std::optional<DataFolderLock> lock;
    if (onlyTry)
        lock.emplace(DataFolderLock::Tried{});
    else
        lock.emplace();
    if (!lock->held()) {
        // Written without the lock, the file could lose another process's change.
        outcome.error = lock->failure();
        outcome.lockedOut = lock->busy();
        return outcome;
    }
    // Held since the store saw the file: no other process can have changed it.
    const bool heldSinceSeen = job.seenInSession != 0 && job.seenInSession == DataFolderLock::heldSession();
    if (!heldSinceSeen) {
        DataFileRead read = readDataFile(job.path);
        if (!read.problem.isEmpty()) {
            outcome.readProblem = read.problem;
            outcome.error = read.problem;
            return outcome;
        }
        // `ownBytes` covers a save handed over before the previous outcome was heard. Say the
        // store saw A, saved B, then submitted C still expecting A: the file holds B, which
        // differs from A but equals our own last write, so C is written. A file missing both then
        // and now also counts as the same.
        const bool same = job.overwrites || read.bytes == job.expected || (read.bytes && ownBytes && *read.bytes == *ownBytes);
        if (!same) {
            outcome.foreign = true;
            outcome.foreignBytes = std::move(read.bytes);
            return outcome;
        }
    }
    QString error;
    // Started after the lock and the read, so time spent on those does not count towards heldUpMs.
    const HeldUpWatch watch(job.path);
    if (!writeDataFile(job.path, job.bytes, &error)) {
        outcome.error = error;
        outcome.refused = job.bytes.size() > maxDataFileBytes;
        return outcome;
    }
    removeStaleTemporaries(job.path);
    outcome.written = true;
    return outcome;
}

SaveWriter::SaveWriter(Write write)
    : m_state(std::make_shared<State>())
    , m_receiver(std::make_unique<QObject>())
{
    m_state->write = write ? std::move(write) : [](const SaveJob &job, const std::optional<QByteArray> &own) {
        return writeSaveJob(job, own, true);
    };
    m_state->receiver = m_receiver.get();
    // The thread gets its own reference to the state, so a write that outlasts the writer still
    // has valid memory. The fields set above need no lock, as the thread does not exist before
    // this line.
    std::thread([state = m_state] { run(state); }).detach();
}

SaveWriter::~SaveWriter()
{
    State &state = *m_state;
    {
        std::unique_lock guard(state.mutex);
        state.stopping = true;
        // Nothing set it (no quit ran): the bound of a save at quit.
        if (state.deadline == Deadline::max())
            state.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DataFolderLock::giveUpMs);
        state.wake.notify_all();
        state.finished.wait_until(guard, state.deadline, [&] { return state.ended; });
        // From here no new call is posted, and Qt drops those still queued when the receiver is
        // destroyed. A `done` not run by now never runs.
        state.receiver = nullptr;
    }
}

SaveWriter::Ticket SaveWriter::submit(SaveJob job, Done done)
{
    State &state = *m_state;
    std::lock_guard guard(state.mutex);
    for (const Ticket &queued : state.queue) {
        // A started slot is left alone because its job has already been copied for writing; the
        // newer save then queues behind it.
        if (!queued->started && queued->job.path == job.path) {
            queued->job = std::move(job);
            queued->done = std::move(done);
            return queued;
        }
    }
    auto slot = std::make_shared<Slot>();
    slot->job = std::move(job);
    slot->done = std::move(done);
    state.queue.push_back(slot);
    state.wake.notify_all();
    return slot;
}

void SaveWriter::perform(std::function<void()> task, std::function<void()> done)
{
    auto slot = std::make_shared<Slot>();
    slot->task = std::move(task);
    if (done)
        slot->done = [done = std::move(done)](const SaveOutcome &) { done(); };
    State &state = *m_state;
    std::lock_guard guard(state.mutex);
    state.queue.push_back(std::move(slot));
    state.wake.notify_all();
}

bool SaveWriter::finish(const Ticket &ticket)
{
    State &state = *m_state;
    {
        std::unique_lock guard(state.mutex);
        // The outcome is checked once more when time runs out, so a job already written gives true
        // even past the deadline.
        if (!state.finished.wait_until(guard, state.deadline, [&] { return ticket->outcome.has_value(); }))
            return false;
    }
    deliverFinished(state);
    return true;
}

void SaveWriter::setDeadline(Deadline deadline)
{
    std::lock_guard guard(m_state->mutex);
    m_state->deadline = deadline;
}

void SaveWriter::run(const std::shared_ptr<State> &shared)
{
    State &state = *shared;
    for (;;) {
        Ticket slot;
        SaveJob job;
        std::optional<QByteArray> own;
        {
            std::unique_lock guard(state.mutex);
            state.wake.wait(guard, [&] { return state.stopping || !state.queue.empty(); });
            // Stopping, what is still queued is written, up to the deadline.
            if (state.queue.empty() || (state.stopping && std::chrono::steady_clock::now() >= state.deadline)) {
                state.ended = true;
                state.finished.notify_all();
                return;
            }
            slot = state.queue.front();
            // Set under the same lock as the copy of the job, so submit can no longer replace a
            // job being written. The slot stays at the front until the write ends.
            slot->started = true;
            job = slot->job;
            const auto found = state.written.constFind(job.path);
            if (found != state.written.cend())
                own = *found;
        }
        SaveOutcome outcome;
        if (slot->task)
            slot->task();
        else
            outcome = state.write(job, own);
        std::lock_guard guard(state.mutex);
        // A task leaves the default outcome, with `written` false, so it records no bytes here.
        if (outcome.written)
            state.written.insert(job.path, job.bytes);
        slot->outcome = std::move(outcome);
        state.queue.pop_front();
        state.undelivered.push_back(slot);
        state.finished.notify_all();
        // Under the lock, so the writer cannot go away meanwhile.
        if (state.receiver)
            QMetaObject::invokeMethod(state.receiver, [&state] { deliverFinished(state); }, Qt::QueuedConnection);
    }
}

void SaveWriter::deliverFinished(State &state)
{
    for (;;) {
        Ticket slot;
        {
            std::lock_guard guard(state.mutex);
            if (state.undelivered.empty())
                return;
            slot = state.undelivered.front();
            state.undelivered.pop_front();
        }
        // Outside the lock: an outcome may hand over the next save.
        const Done done = std::move(slot->done);
        // A ticket may outlive the delivery; emptying the slot keeps it from holding on to what
        // the callback captured.
        slot->done = nullptr;
        if (done)
            done(*slot->outcome);
    }
}
