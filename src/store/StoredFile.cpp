#include "store/StoredFile.h"

#include "store/DataFiles.h"

#include "platform/Clock.h"
#include "platform/Log.h"

#include <QList>

#include <set>

namespace {

StoredFile::UnsavedReporter g_unsavedReporter;
// The app's stores; only its own thread makes and ends them.
std::set<StoredFile *> g_appFiles;

} // namespace

void StoredFile::setUnsavedReporter(UnsavedReporter reporter)
{
    g_unsavedReporter = std::move(reporter);
}

void StoredFile::reportUnsaved(const QString &path, const QString &sentence)
{
    if (g_unsavedReporter)
        g_unsavedReporter(path, sentence);
}

StoredFile::StoredFile(const SaveContext &saving, QString folder, QString file, std::function<void()> saveAction)
    : m_saving(saving)
    , m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_saver(std::move(saveAction), saving.debounces())
{
    if (m_saving.isApp())
        g_appFiles.insert(this);
}

StoredFile::~StoredFile()
{
    if (m_saving.isApp())
        g_appFiles.erase(this);
}

QList<FileBytes> StoredFile::unsavedInApp()
{
    QList<FileBytes> unsaved;
    for (const StoredFile *file : g_appFiles) {
        if (!file->m_unsavedBytes || file->m_folder.isEmpty())
            continue;
        if (std::optional<QByteArray> bytes = file->m_unsavedBytes())
            unsaved.append({file->path(), std::move(bytes)});
    }
    return unsaved;
}

std::optional<QByteArray> StoredFile::readInitial()
{
    // Without a folder the path would point at the file-system root.
    if (m_folder.isEmpty())
        return std::nullopt;
    DataFileRead read = readDataFile(path());
    setProblem(read.problem);
    seen(read.bytes);
    return read.bytes;
}

StoredFile::Change StoredFile::changedBytes()
{
    // Held since lastDisk was seen (a command, or a change under FreshChange): no other process
    // can have written the file, so it is not read again.
    if (m_folder.isEmpty() || (m_seenInSession != 0 && m_seenInSession == DataFolderLock::heldSession()))
        return {};
    DataFileRead read = readDataFile(path());
    if (!read.problem.isEmpty()) {
        setProblem(read.problem);
        return {};
    }
    return compared(std::move(read.bytes), true);
}

StoredFile::Change StoredFile::changeTo(std::optional<QByteArray> bytes)
{
    if (m_folder.isEmpty())
        return {};
    return compared(std::move(bytes), false);
}

std::optional<FileBytes> StoredFile::known() const
{
    if (m_folder.isEmpty() || !m_problem.isEmpty())
        return std::nullopt;
    return FileBytes{m_file, m_lastDisk};
}

StoredFile::Change StoredFile::compared(std::optional<QByteArray> bytes, bool readHere)
{
    if (!bytes) {
        // Gone: nothing there can be lost, so the next save may write the file again.
        setProblem(QString());
        // Files are replaced whole, never missing in between: one we had seen was removed (its
        // folder too, maybe), and what it held is gone for every reader.
        if (m_lastDisk)
            return {true, std::nullopt};
        return {};
    }
    // A save of ours the writer made, its outcome not heard yet: the outcome records it.
    for (const auto &[ticket, own] : std::as_const(m_handedOver)) {
        if (*bytes == own)
            return {};
    }
    if (m_lastDisk && *bytes == *m_lastDisk) {
        // Seen again under this lock: a save within it need not read the file once more.
        if (readHere)
            m_seenInSession = DataFolderLock::heldSession();
        // The bytes we know again: a problem of reading is over, one of these bytes is not.
        if (!m_problemIsInBytes)
            setProblem(QString());
        return {};
    }
    // New bytes are judged afresh when the store takes them.
    setProblem(QString());
    return {true, std::move(bytes)};
}

void StoredFile::accept(const std::optional<QByteArray> &bytes)
{
    seen(bytes);
    setProblem(QString());
    m_saver.cancel();
}

QString StoredFile::displayName() const
{
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("todos.json"), QStringLiteral("to-dos")},
        {QStringLiteral("note.json"), QStringLiteral("the note")},
        {QStringLiteral("routines.json"), QStringLiteral("routines")},
        {QStringLiteral("reminders.json"), QStringLiteral("reminders")},
        {QStringLiteral("countdowns.json"), QStringLiteral("countdowns")},
        {QStringLiteral("timers.json"), QStringLiteral("timers")},
        {QStringLiteral("tray.json"), QStringLiteral("the tray")},
    };
    for (const auto &[file, name] : names) {
        if (file == m_file)
            return name;
    }
    return m_file;
}

void StoredFile::reject(const QByteArray &bytes, const QString &error)
{
    // Remembered so the same bytes are not copied again; the next save replaces them once they
    // are safe in a copy.
    seen(bytes);
    // keepUnreadableCopy logs either way.
    const bool kept = keepUnreadableCopy(path(), bytes, error);
    m_problem = kept ? QString()
                     : QStringLiteral("it could not be decoded (%1) and no copy of it could be kept, so it is left as it is")
                           .arg(error);
    m_problemIsInBytes = !kept;
}

SaveOutcome StoredFile::save(const std::function<QByteArray()> &encode)
{
    SaveOutcome outcome;
    if (m_folder.isEmpty()) {
        outcome.error = QStringLiteral("it has no folder");
        record(outcome, {});
        return outcome;
    }
    const DataFolderLock lock(m_saving);
    if (!lock.held()) {
        // Written without the lock, the file could lose another process's change.
        outcome.error = lock.failure();
        outcome.lockedOut = lock.busy();
        record(outcome, {});
        return outcome;
    }
    const bool heldSinceSeen = m_seenInSession != 0 && m_seenInSession == DataFolderLock::heldSession();
    const Change foreign = heldSinceSeen ? Change() : changedBytes();
    if (foreign.changed) {
        outcome.foreign = true;
        outcome.foreignBytes = foreign.bytes;
        record(outcome, {});
        return outcome;
    }
    if (!m_problem.isEmpty()) {
        outcome.error = m_problem;
        record(outcome, {});
        return outcome;
    }
    // Under the lock since the file was read just now: the job writes without reading it again.
    const QByteArray bytes = encode();
    outcome = writeSaveJob({path(), bytes, m_lastDisk, m_seenInSession}, std::nullopt);
    record(outcome, bytes);
    return outcome;
}

void StoredFile::saveLater(SaveWriter &writer, QByteArray bytes, std::function<void(const SaveOutcome &)> done)
{
    if (m_folder.isEmpty()) {
        SaveOutcome outcome;
        outcome.error = QStringLiteral("it has no folder");
        record(outcome, bytes);
        done(outcome);
        return;
    }
    SaveJob job{path(), bytes, m_lastDisk, m_seenInSession};
    std::weak_ptr<char> alive = m_alive;
    // Weak: the job holds this outcome, which must not hold the job.
    auto ticketHolder = std::make_shared<std::weak_ptr<SaveWriter::Slot>>();
    SaveWriter::Ticket ticket = writer.submit(
        std::move(job), [this, alive, ticketHolder, bytes, done = std::move(done)](const SaveOutcome &outcome) {
            if (alive.expired())
                return;
            const SaveWriter::Ticket ticket = ticketHolder->lock();
            m_handedOver.removeIf([&](const auto &entry) { return entry.first == ticket; });
            record(outcome, bytes);
            done(outcome);
        });
    *ticketHolder = ticket;
    // A newer save of the same file took the place of one still waiting.
    for (auto &entry : m_handedOver) {
        if (entry.first == ticket) {
            entry.second = bytes;
            return;
        }
    }
    m_handedOver.append({ticket, bytes});
}

bool StoredFile::finishHandedOver(SaveWriter &writer)
{
    if (m_handedOver.isEmpty())
        return true;
    return writer.finish(m_handedOver.last().first);
}

void StoredFile::record(const SaveOutcome &outcome, const QByteArray &bytes)
{
    m_lockedOut = outcome.lockedOut;
    m_refused = outcome.refused;
    if (outcome.written) {
        seen(bytes);
        m_saveError.clear();
        return;
    }
    if (!outcome.readProblem.isEmpty())
        setProblem(outcome.readProblem);
    // Another process's change is no failure: the store takes it, and saves again.
    if (outcome.foreign) {
        m_saveError.clear();
        return;
    }
    m_saveError = outcome.error;
    logLine(QStringLiteral("could not save %1: %2").arg(m_file, m_saveError));
}

void StoredFile::seen(std::optional<QByteArray> bytes)
{
    m_lastDisk = std::move(bytes);
    m_seenInSession = DataFolderLock::heldSession();
}

void StoredFile::setProblem(const QString &problem)
{
    m_problemIsInBytes = false;
    if (problem == m_problem)
        return;
    m_problem = problem;
    // Said once, when it first shows, not at every read of the same file.
    if (!problem.isEmpty())
        logLine(QStringLiteral("could not read %1: %2").arg(path(), problem));
}

qint64 UnsavedNotice::failed(const QString &name, bool lockedOut, const QString &error)
{
    const QDateTime now = Clock::instance().now();
    if (!m_failingSince)
        m_failingSince = now;
    // Another writer's lock is usually let go within milliseconds: said once it lasts.
    if (!lockedOut || m_failingSince->msecsTo(now) >= DataFolderLock::momentMs)
        tell(QStringLiteral("Couldn't save %1%2: %3. Ombrel keeps trying.")
                 .arg(name, lockedOut ? QStringLiteral(" yet") : QString(), error));
    return lockedOut ? lockRetryMs : failedRetryMs;
}

void UnsavedNotice::tell(const QString &sentence)
{
    m_told = true;
    if (m_toApp)
        StoredFile::reportUnsaved(m_path, sentence);
}

void UnsavedNotice::settle()
{
    m_failingSince.reset();
    if (!m_told)
        return;
    m_told = false;
    if (m_toApp)
        StoredFile::reportUnsaved(m_path, QString());
}
