#pragma once

#include "store/StoredValue.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

// A workspace's quick note, kept in note.json of the workspace's folder. Changes save 0.5 s after
// the last one. Another process's write (a `note append`, an intent) that comes while typing is
// not saved yet keeps both (see mergedNoteText).
class NoteStore final : public QObject
{
    Q_OBJECT
public:
    // The one object of note.json. updatedAt is written at every save and never read back.
    struct Payload
    {
        QString text;
        QDateTime updatedAt;
        friend bool operator==(const Payload &, const Payload &) = default;
    };

    static inline const QString fileName = QStringLiteral("note.json");

    NoteStore(const SaveContext &saving, const QString &folder, QObject *parent = nullptr);

    const QString &text() const { return m_text.value(); }
    // Notifies only when the text differs; a change outside a reload schedules a save.
    void setText(const QString &text);
    // Replaces (or clears) the whole note, as the note command does.
    void storeText(const QString &text) { setText(text); }
    // Adds the trimmed line on a line of its own; a blank line changes nothing.
    void append(const QString &line);

    // A change whose caller was told it failed is taken out: the note goes back to this text.
    void restoreText(const QString &text) { m_text.restore(text); }

    void save() { m_text.save(); }
    void flush() { m_text.flush(); }
    void saveNow() { m_text.saveNow(); }
    // The file behind the store: its problem and the outcome of the last save.
    const StoredFile &storedFile() const { return m_text.storedFile(); }
    // Takes up another process's write of note.json; our own bytes change nothing.
    void reload() { m_text.reload(); }
    void takeUp(std::optional<QByteArray> bytes) { m_text.takeUp(std::move(bytes)); }

    const QString &folder() const { return storedFile().folder(); }
    const std::optional<QByteArray> &lastDisk() const { return storedFile().lastDisk(); }
    bool hasPendingSave() const { return storedFile().saver().isPending(); }

Q_SIGNALS:
    void textChanged();

private:
    StoredValue<QString> m_text;
};

// The note to keep when the file changed under text typed and not saved yet: `base` is the text
// last read or written, `ours` the typed text, `theirs` the file's.
// - Their text is base with text after it (an append): that text follows ours. An append to an
//   empty note has no newline of its own, so it then goes on a line after ours.
// - They replaced or cleared the note: ours is kept, and their lines that neither base nor ours
//   holds follow it, each on a line of its own.
// Ours never loses a character, and nothing they added is dropped.
QString mergedNoteText(const QString &base, const QString &ours, const QString &theirs);

QJsonObject toJson(const NoteStore::Payload &payload);
bool fromJson(const QJsonValue &value, NoteStore::Payload &payload, QString &error);
