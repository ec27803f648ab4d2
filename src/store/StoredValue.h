#pragma once

#include "platform/Clock.h"
#include "store/DataFiles.h"
#include "store/StoredFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The one value a store keeps on its file, and the one way it is read, taken up again and saved:
// read at construction, replaced when another process writes the file (our own bytes change
// nothing), written by the debounced save. Bytes that do not decode leave the value as it is
// and are copied aside. The owner notifies; `taken` tells it the file's bytes were taken.
//
// A change of ours not saved yet (from scheduleSave until a save writes it) survives another
// process's write when the owner gives a merge: the file's value with our change made on it is
// kept, and saved. Without a merge the file wins.
template<class Value>
class StoredValue final
{
public:
    using Encode = std::function<QByteArray(const Value &)>;
    using Decode = std::function<std::optional<Value>(const QByteArray &, QString &)>;
    // Runs after bytes from the file were taken, with whether they gave another value.
    using Taken = std::function<void(bool changed)>;
    // What to keep when the file changed under a change of ours: `base` is the value last read or
    // written, `ours` the value now, `theirs` the file's. Equal to `theirs` when nothing of ours
    // is left to save.
    using Merge = std::function<Value(const Value &base, const Value &ours, const Value &theirs)>;

    StoredValue(const SaveContext &saving, const QString &folder, const QString &file, Encode encode, Decode decode,
                Taken taken, Merge merge = {})
        : m_file(saving, folder, file, [this] { save(); })
        , m_encode(std::move(encode))
        , m_decode(std::move(decode))
        , m_taken(std::move(taken))
        , m_merge(std::move(merge))
    {
        if (auto value = m_file.load(m_decode))
            m_value = std::move(*value);
        m_base = m_value;
        m_file.setUnsavedBytes([this]() -> std::optional<QByteArray> {
            if (!m_unsaved)
                return std::nullopt;
            return m_encode(m_value);
        });
    }
    StoredValue(const StoredValue &) = delete;
    StoredValue &operator=(const StoredValue &) = delete;

    const Value &value() const { return m_value; }
    // False (and nothing changes) for an equal value. Schedules nothing: the owner does, in
    // its own order with its notification.
    bool set(Value value)
    {
        if (value == m_value)
            return false;
        m_value = std::move(value);
        return true;
    }
    // Changes the value in place, so a large one is not copied for a small change.
    template<class Edit>
    void edit(Edit edit)
    {
        edit(m_value);
    }

    // The value now holds a change of ours that the file must get.
    void scheduleSave()
    {
        m_unsaved = true;
        m_file.saver().schedule();
    }
    // Saves at once what is pending. With the app's writer, the app's thread waits for it here
    // (an intent answers with the outcome; the quit keeps what was typed).
    void flush()
    {
        SaveWriter *writer = m_file.saving().writer();
        if (!writer) {
            m_file.saver().flushNow();
            return;
        }
        // An outcome may ask for one more save at once (another process's change taken up).
        for (int round = 0; round < 3; ++round) {
            m_file.saver().flushNow();
            if (!m_file.savesHandedOver() || !m_file.finishHandedOver(*writer))
                return;
        }
    }
    // Saves what is pending now without waiting for it: with the app's writer it is handed over,
    // and its outcome comes back later as any save's.
    void saveNow() { m_file.saver().flushNow(); }
    void reload()
    {
        const StoredFile::Change change = m_file.changedBytes();
        if (change.changed)
            take(change.bytes, false);
    }
    // The same with the file's bytes as another thread of ours read or wrote them under the lock.
    void takeUp(std::optional<QByteArray> bytes)
    {
        const StoredFile::Change change = m_file.changeTo(std::move(bytes));
        if (change.changed)
            take(change.bytes, false);
    }
    // A save that writes nothing keeps our change and tries again (the lock in use, a full disk,
    // a folder in the file's place), unless no reader would take the bytes: then the change is
    // taken back. Either way the app is told, when the store is its own (StoredFile::setUnsavedReporter).
    void save()
    {
        if (SaveWriter *writer = m_file.saving().writer()) {
            saveLater(*writer);
            return;
        }
        // Written here: a change of another process's that the save found is taken up, and our
        // change made on it is saved at once (in the same holding of the lock, where one is held).
        for (int round = 0; round < 3; ++round) {
            const Value snapshot = m_value;
            if (!ended(m_file.save([this, &snapshot] { return m_encode(snapshot); }), snapshot))
                return;
        }
    }
    // On the app's writer: a snapshot of the value is handed over, and the outcome comes back
    // here, to the same handling; our change made on another process's is saved again at once.
    void saveLater(SaveWriter &writer)
    {
        Value snapshot = m_value;
        QByteArray bytes = m_encode(snapshot);
        m_file.saveLater(writer, std::move(bytes), [this, snapshot = std::move(snapshot)](const SaveOutcome &outcome) {
            if (ended(outcome, snapshot))
                m_file.saver().retryIn(0);
        });
    }
    // One save's outcome, on whichever path it ran: true when another process's change was taken
    // up and our change made on it must be saved again now.
    bool ended(const SaveOutcome &outcome, const Value &snapshot)
    {
        if (outcome.foreign)
            return !take(outcome.foreignBytes, true);
        saveEnded(outcome.written, snapshot);
        return false;
    }
    // What a save's outcome leaves: the snapshot written becomes the base (a change made since is
    // saved next), or the failure is handled as below.
    void saveEnded(bool saved, const Value &snapshot)
    {
        if (saved) {
            m_base = snapshot;
            m_unsaved = !(m_value == m_base);
            if (!m_unsaved)
                settle();
            else if (!m_file.saver().isPending() && !m_file.savesHandedOver())
                m_file.saver().schedule();
            return;
        }
        const QString name = m_file.displayName();
        if (m_file.saveWasRefused()) {
            const bool changed = set(m_base);
            m_unsaved = false;
            m_file.saver().cancel();
            m_notice.tell(QStringLiteral("Couldn't save %1: the file would grow past 64 MiB, so the change was taken back.").arg(name));
            if (m_taken)
                m_taken(changed);
            return;
        }
        // A store with no folder (used on its own) has nowhere to save to.
        if (!m_unsaved || m_file.folder().isEmpty())
            return;
        m_file.saver().retryIn(m_notice.failed(name, m_file.saveWasLockedOut(), m_file.saveError()));
    }
    // A change whose caller was told it failed is taken out: the value goes back to `before`
    // (which still holds the changes of ours made before it), and when nothing of ours is left
    // unsaved the pending save is dropped.
    void restore(Value before)
    {
        const bool changed = set(std::move(before));
        m_unsaved = !(m_value == m_base);
        if (!m_unsaved) {
            m_file.saver().cancel();
            settle();
        }
        if (changed && m_taken)
            m_taken(true);
    }
    bool hasUnsavedChange() const { return m_unsaved; }

    static constexpr qint64 lockRetryMs = UnsavedNotice::lockRetryMs;
    static constexpr qint64 failedRetryMs = UnsavedNotice::failedRetryMs;

    StoredFile &storedFile() { return m_file; }
    const StoredFile &storedFile() const { return m_file; }

private:
    // True when nothing of ours is left to write; false when the bytes do not decode, or when
    // our change was made on them and still has to be saved (at once within a save, else
    // scheduled).
    bool take(const std::optional<QByteArray> &bytes, bool saving)
    {
        Value theirs{};
        if (bytes) {
            QString error;
            auto decoded = m_decode(*bytes, error);
            if (!decoded) {
                m_file.reject(*bytes, error);
                return false;
            }
            theirs = std::move(*decoded);
        }
        // No bytes: the file was removed, and holds nothing for every reader now.
        m_file.accept(bytes);
        Value kept = m_unsaved && m_merge ? m_merge(m_base, m_value, theirs) : theirs;
        m_unsaved = !(kept == theirs);
        m_base = std::move(theirs);
        const bool changed = set(std::move(kept));
        if (m_unsaved && !saving)
            m_file.saver().schedule();
        if (!m_unsaved)
            settle();
        if (m_taken)
            m_taken(changed);
        return !m_unsaved;
    }
    void settle() { m_notice.settle(); }

    StoredFile m_file;
    Encode m_encode;
    Decode m_decode;
    Taken m_taken;
    Merge m_merge;
    Value m_value{};
    // What the file held when we last read or wrote it (shares its data with the value until
    // the value changes).
    Value m_base{};
    bool m_unsaved = false;
    UnsavedNotice m_notice{m_file.path(), m_file.saving()};
};
