/*
 * Holds one note as a StoredValue and supplies what that needs: an encoder, a decoder, a change
 * callback and a merge function. Edits go through setText(), which schedules a save and emits
 * textChanged(); append() builds the longer text and takes the same way. The merge works on three
 * plain strings and touches no store state.
 */
#include "store/NoteStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/Json.h"
#include "store/TextLimits.h"

#include <QSet>
#include <QStringList>

QJsonObject toJson(const NoteStore::Payload &payload)
{
    return QJsonObject{
        {QStringLiteral("text"), payload.text},
        {QStringLiteral("updatedAt"), isoDateText(payload.updatedAt)},
    };
}

bool fromJson(const QJsonValue &value, NoteStore::Payload &payload, QString &error)
{
    JsonReader reader(value, error);
    reader.required("text", payload.text);
    reader.required("updatedAt", payload.updatedAt);
    return reader.ok();
}

namespace {

// Text they added, after ours: on a line of its own, and without a leading newline when the note
// was empty.
QString followedBy(const QString &ours, const QString &added)
{
    if (ours.isEmpty())
        return added.startsWith(QLatin1Char('\n')) ? added.mid(1) : added;
    return added.startsWith(QLatin1Char('\n')) ? ours + added : ours + QLatin1Char('\n') + added;
}

} // namespace

// The order of the cases matters: the untouched sides are settled first, then a pure append, and
// the comparison by lines is left for a real rewrite.
QString mergedNoteText(const QString &base, const QString &ours, const QString &theirs)
{
    if (ours == base)
        return theirs;
    if (theirs == base || theirs == ours)
        return ours;
    // With base "a", ours "ab" and theirs "a\nc", the added "\nc" gives "ab\nc". An empty base is
    // a prefix of any text, so all of theirs then counts as added and gets a newline in front.
    if (theirs.startsWith(base)) {
        const QString added = theirs.mid(base.size());
        return base.isEmpty() ? followedBy(ours, QLatin1Char('\n') + added) : followedBy(ours, added);
    }
    // Lines are compared exactly, spaces included, and blank ones are skipped. Base "a\nb", ours
    // "a\nb2" and theirs "c\na" give "a\nb2\nc". `seen` is not extended, so a new line that they
    // hold twice is added twice.
    const QStringList known = base.split(QLatin1Char('\n')) + ours.split(QLatin1Char('\n'));
    const QSet<QString> seen(known.cbegin(), known.cend());
    QStringList added;
    for (const QString &line : theirs.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !seen.contains(line))
            added.append(line);
    }
    return added.isEmpty() ? ours : followedBy(ours, QLatin1Char('\n') + added.join(QLatin1Char('\n')));
}

// updatedAt takes the clock's time when the text is encoded, not when it was typed. The decoder
// passes on the text alone.
NoteStore::NoteStore(const SaveContext &saving, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_text(
          saving, folder, fileName, [](const QString &text) { return encodeRecord(Payload{text, Clock::instance().now()}); },
          [](const QByteArray &bytes, QString &error) {
              const auto payload = decodeRecord<Payload>(bytes, error);
              return payload ? std::optional<QString>(payload->text) : std::nullopt;
          },
          // Another process's text: shown, and saved back only with typing merged into it.
          [this](bool changed) {
              if (changed)
                  Q_EMIT textChanged();
          },
          mergedNoteText)
{
}

void NoteStore::setText(const QString &text)
{
    // An unchanged text neither schedules a save nor emits the signal.
    if (!m_text.set(text))
        return;
    m_text.scheduleSave();
    Q_EMIT textChanged();
}

void NoteStore::append(const QString &line)
{
    const QString trimmed = line.trimmed();
    // A text that noteInputProblem() objects to is dropped without a signal, just like a blank
    // one.
    if (trimmed.isEmpty() || noteInputProblem(trimmed))
        return;
    const FreshChange fresh(m_text);
    // The newline is added whatever the note ends with, so "a\n" and "b" give "a\n\nb".
    setText(text().isEmpty() ? trimmed : text() + QLatin1Char('\n') + trimmed);
}
