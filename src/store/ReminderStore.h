#pragma once

#include "store/Reminder.h"
#include "store/ReminderPhraseParser.h"
#include "store/StoredList.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// A workspace's reminders in reminders.json. The stored order is the order of adding; what the
// person sees is ordered by visibleItems() and archived(). Every change goes through the list's
// commit, so an unchanged list saves nothing and calls no hook.
class ReminderStore final : public QObject
{
    Q_OBJECT
public:
    static inline const QString fileName = QStringLiteral("reminders.json");

    ReminderStore(const SaveContext &saving, const QString &folder, QObject *parent = nullptr);

    StoredList<Reminder> &list() { return m_list; }
    const StoredList<Reminder> &list() const { return m_list; }
    // As every store: a pending save written now, and the file with its problem and last save.
    void flush() { m_list.flush(); }
    const StoredFile &storedFile() const { return m_list.storedFile(); }

    // Open reminders by due time, earliest first, then those ticked off since the start of
    // today, the latest first. Both sorts are stable.
    QList<Reminder> visibleItems() const;
    // Ticked off before the start of today, the latest first.
    QList<Reminder> archived() const;
    // A number 1…n of the visible list, else the first visible title that contains the text
    // (both lower-cased). An empty text names nothing.
    std::optional<Reminder> find(const QString &reference) const;

    // The title is trimmed; a blank one, or a date past what the file can hold (isStorableDate),
    // adds nothing. Returns the new reminder's id.
    std::optional<QUuid> add(const QString &title, const QDateTime &dueAt);
    void setDone(const QUuid &id, bool done);
    void toggleDone(const QUuid &id);
    void toggle(const QUuid &id) { toggleDone(id); }
    // Moving a reminder always reopens it; a date the file cannot hold changes nothing.
    void reschedule(const QUuid &id, const QDateTime &dueAt);
    void remove(const QUuid &id);

    // The end of the current clock hour (14:20 and 14:00 both give 15:00).
    static QDateTime defaultDue();

    static std::optional<QDateTime> parse(const QString &phrase, const QDateTime &now)
    {
        return ReminderPhraseParser::parse(phrase, now);
    }
    static std::optional<int> weekdayNumber(const QString &word) { return ReminderPhraseParser::weekdayNumber(word); }
    static std::optional<ClockTime> parseTime(const QString &text) { return ReminderPhraseParser::parseTime(text); }

private:
    StoredList<Reminder> m_list;
};
