#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// One save of one file: its bytes, and what the store last saw in the file.
struct SaveJob
{
    QString path;
    QByteArray bytes;
    // The file's bytes when the store last read or wrote it (none: it was missing), and the
    // holding of the data-folder lock it saw them under (0: none).
    std::optional<QByteArray> expected;
    quint64 seenInSession = 0;
    // A file only this process writes (the workspace list): written over whatever it holds.
    bool overwrites = false;
};

struct SaveOutcome
{
    bool written = false;
    // Another process changed the file since `expected`, so nothing was written: the file's
    // bytes now (none: it was removed).
    bool foreign = false;
    std::optional<QByteArray> foreignBytes;
    // The file is there but cannot be read (a folder in its place, not permitted): not written.
    QString readProblem;
    // Why nothing was written.
    QString error;
    bool lockedOut = false;
    // Past the size cap: no later try can help.
    bool refused = false;
};

// Writes the job under the data-folder lock, unless another process changed the file since
// `expected` (bytes this process wrote itself, `ownBytes`, are no other process's change). With
// `onlyTry` the lock is tried once; else waited for as bounded (shared where it is held already).
SaveOutcome writeSaveJob(const SaveJob &job, const std::optional<QByteArray> &ownBytes, bool onlyTry = false);

// "The disk isn't answering. The to-do will be saved when it does." for a change of that item
// ("change" when empty) that a disk holds up and that will land once it answers.
QString heldUpSentence(const QString &item);
// Whether a line is such a sentence, of whatever item.
bool isHeldUpSentence(const QString &line);
// The item a data file holds ("to-do" for todos.json); "change" for others.
QString itemOfFile(const QString &path);
// A process of its own (a command) hears heldUpMs into a write the disk has not finished the
// sentence above for it; the write goes on. Where none is set (the app) nothing is said.
void setHeldUpReporter(std::function<void(const QString &sentence)> reporter);
inline constexpr int heldUpMs = 8000;

// The app's writer: one thread that writes the stores' files in the order they were handed
// over, so the app's own thread never waits for a disk or a lock. The app's stores know it from
// their SaveContext. Its saves only try the lock;
// the store tries again later. Each outcome comes back on the app's thread by a queued call.
class SaveWriter final
{
public:
    // How one job is written (a test makes the disk slow).
    using Write = std::function<SaveOutcome(const SaveJob &, const std::optional<QByteArray> &ownBytes)>;
    using Done = std::function<void(const SaveOutcome &)>;
    struct Slot;
    using Ticket = std::shared_ptr<Slot>;
    using Deadline = std::chrono::steady_clock::time_point;

    // Made on the app's thread, which then gets the outcomes.
    explicit SaveWriter(Write write = {});
    // Writes what was handed over until the deadline (see setDeadline), then stops; a write
    // stuck past it is left to end with the process.
    ~SaveWriter();
    SaveWriter(const SaveWriter &) = delete;
    SaveWriter &operator=(const SaveWriter &) = delete;

    // Queues the job; `done` runs on the app's thread with its outcome. A job of the same file
    // still waiting its turn is replaced by this newer one (its `done` never runs), and the
    // same ticket comes back.
    Ticket submit(SaveJob job, Done done);
    // Runs `task` on the writer's thread in its turn (after the saves handed over before it,
    // before those handed over later), then `done` (if any) on the app's thread. The stores a task
    // makes there are made with the request's SaveContext: they write at once, as in a process of
    // its own.
    void perform(std::function<void()> task, std::function<void()> done);
    // Waits until the ticket's job was written (at most until the deadline, see
    // setDeadline), then runs the `done` of every job finished so far, in order. False when the
    // deadline came first.
    bool finish(const Ticket &ticket);
    // Set at quit: no wait for the writer lasts past it.
    void setDeadline(Deadline deadline);

private:
    struct State;
    static void run(const std::shared_ptr<State> &state);
    static void deliverFinished(State &state);

    // Shared with the thread, which may outlive the writer when a disk never answers.
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_receiver;
};
