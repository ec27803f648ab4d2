#pragma once

#include "store/Json.h"
#include "store/SaveContext.h"
#include "store/SaveScheduler.h"
#include "store/SaveWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One file's bytes as a store last read or wrote them (none: it is missing).
struct FileBytes
{
    QString name;
    std::optional<QByteArray> bytes;
};

// What every store shares about its one file: the bytes last read or written (`lastDisk`), the
// debounced save, recognising its own writes at a reload, and a save that never overwrites a
// change another process made meanwhile. Its SaveContext says where its saves go.
class StoredFile final
{
public:
    StoredFile(const SaveContext &saving, QString folder, QString file, std::function<void()> saveAction);
    ~StoredFile();
    StoredFile(const StoredFile &) = delete;
    StoredFile &operator=(const StoredFile &) = delete;

    // The bytes of a change of the owner's not saved yet (nothing when all is saved). The app's
    // stores are listed, so that a quit can keep a copy of what none of them could save.
    void setUnsavedBytes(std::function<std::optional<QByteArray>()> bytes) { m_unsavedBytes = std::move(bytes); }
    // The app's stores' unsaved changes, each named by its file's full path.
    static QList<FileBytes> unsavedInApp();

    const SaveContext &saving() const { return m_saving; }
    const QString &folder() const { return m_folder; }
    const QString &file() const { return m_file; }
    QString path() const { return m_folder + QLatin1Char('/') + m_file; }

    SaveScheduler &saver() { return m_saver; }
    const SaveScheduler &saver() const { return m_saver; }
    const std::optional<QByteArray> &lastDisk() const { return m_lastDisk; }

    // The file's bytes at construction become lastDisk; they are what the store decodes
    // (nothing when the file is missing or was not read).
    std::optional<QByteArray> readInitial();
    // At construction: readInitial, then the bytes decoded; bytes that do not decode are copied
    // aside (reject) and give nothing.
    template<class Decode>
    auto load(const Decode &decode)
    {
        const auto bytes = readInitial();
        decltype(decode(QByteArray(), std::declval<QString &>())) value;
        if (!bytes)
            return value;
        QString error;
        value = decode(*bytes, error);
        if (!value)
            reject(*bytes, error);
        return value;
    }

    // What another process did to the file since lastDisk: wrote other bytes, or removed a file
    // we had seen (changed, without bytes).
    struct Change
    {
        bool changed = false;
        std::optional<QByteArray> bytes;
    };
    // The file's change since lastDisk; unchanged when the same, not read, or missing as before.
    Change changedBytes();
    // The same for bytes another thread of this process just read or wrote under the lock, so
    // that this one need not read the file.
    Change changeTo(std::optional<QByteArray> bytes);
    // lastDisk, named, when the file could be read; nothing when it could not.
    std::optional<FileBytes> known() const;
    // The store took these bytes (none: the file is gone): they become lastDisk and the pending
    // save is dropped.
    void accept(const std::optional<QByteArray> &bytes);
    // The file holds bytes that do not decode: keep a copy before our next save replaces them.
    // When no copy can be kept the file is left as it is (see problem()).
    void reject(const QByteArray &bytes, const QString &error);

    // Saves at once where it is called (a store whose context names no writer), under the
    // data-folder lock, and gives the outcome, as a save on the app's writer gives it
    // (saveLater): when another process changed the file since we last saw it, nothing is written
    // and the outcome carries the file's bytes (`foreign`); otherwise the encoded bytes are
    // written and become lastDisk. A file with a problem, or without a folder, is never written.
    // When the lock has been held since lastDisk was read or written (a command), no other
    // process can have changed the file, and it is not read again. The lock is taken as the
    // store's context says; without it nothing is written (saveWasLockedOut() when another
    // process has it). saveError() and the rest tell the outcome afterwards.
    SaveOutcome save(const std::function<QByteArray()> &encode);

    // The same save on the app's writer (SaveWriter): the bytes are handed over, and `done` runs
    // on this thread with the outcome once recorded here (saveError() and the rest), unless a
    // newer save of this file took its place first. A file without a folder fails at once.
    void saveLater(SaveWriter &writer, QByteArray bytes, std::function<void(const SaveOutcome &)> done);
    // Saves handed over and not finished yet.
    bool savesHandedOver() const { return !m_handedOver.isEmpty(); }
    // Waits for the last save handed over and runs the outcomes now (the app's flush: an intent
    // answers with the outcome, the quit keeps what was typed). False when the writer's deadline
    // came first.
    bool finishHandedOver(SaveWriter &writer);

    // Why the file is there but left as it is: not a regular file, not permitted, too big, or
    // bytes that did not decode and could not be copied aside. Empty when it can be written.
    const QString &problem() const { return m_problem; }
    // Why the last save wrote nothing; empty after a save that worked.
    const QString &saveError() const { return m_saveError; }
    // The last save wrote nothing because another process held the data folder's lock.
    bool saveWasLockedOut() const { return m_lockedOut; }
    // The last save wrote nothing because no reader would take the bytes (past the size cap):
    // trying again cannot help.
    bool saveWasRefused() const { return m_refused; }
    // The file as a person names it ("to-dos" for todos.json).
    QString displayName() const;

    // The app hears, by path, a sentence when a change of one of its stores could not be saved
    // (and what is done with it), and an empty one once that is over. Used on the app's thread.
    using UnsavedReporter = std::function<void(const QString &path, const QString &sentence)>;
    static void setUnsavedReporter(UnsavedReporter reporter);
    static void reportUnsaved(const QString &path, const QString &sentence);

private:
    void record(const SaveOutcome &outcome, const QByteArray &bytes);
    void setProblem(const QString &problem);
    void seen(std::optional<QByteArray> bytes);
    // `readHere`: this thread read the bytes from the file just now.
    Change compared(std::optional<QByteArray> bytes, bool readHere);

    SaveContext m_saving;
    QString m_folder;
    QString m_file;
    std::optional<QByteArray> m_lastDisk;
    // The holding of the data-folder lock lastDisk was seen under (0: none).
    quint64 m_seenInSession = 0;
    SaveScheduler m_saver;
    QString m_problem;
    // The problem is lastDisk's bytes themselves (undecodable, no copy), not the reading.
    bool m_problemIsInBytes = false;
    QString m_saveError;
    bool m_lockedOut = false;
    bool m_refused = false;
    // Saves on the writer not finished yet, with their bytes: a reload that finds them finds
    // our own write, not another process's.
    QList<std::pair<SaveWriter::Ticket, QByteArray>> m_handedOver;
    std::function<std::optional<QByteArray>()> m_unsavedBytes;
    // Outcomes for a store already gone are dropped.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

// What the app hears of one file's change that could not be saved: a failed save is said at
// once, one kept out by another process's lock once that has lasted a moment, and the end of
// it once a save wrote the change (or it was taken back). Only the app's own files are told: the
// caller of a request or a command hears of a failure in its answer.
class UnsavedNotice final
{
public:
    static constexpr qint64 lockRetryMs = 250;
    static constexpr qint64 failedRetryMs = 2000;

    UnsavedNotice(QString path, const SaveContext &saving)
        : m_path(std::move(path))
        , m_toApp(saving.isApp())
    {
    }
    // A save of `name` ("to-dos") that wrote nothing and is tried again; gives the wait until the
    // next try.
    qint64 failed(const QString &name, bool lockedOut, const QString &error);
    void tell(const QString &sentence);
    void settle();

private:
    QString m_path;
    bool m_toApp;
    // Since when saves of the change have written nothing.
    std::optional<QDateTime> m_failingSince;
    // The app was told, and has not heard yet that it is over.
    bool m_told = false;
};
