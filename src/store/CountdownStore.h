#pragma once

#include "store/Countdown.h"
#include "store/StoredList.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// A workspace's day countdowns in countdowns.json, kept in the order of adding. Passed days are
// never shown and are cleared out by the next add. Every change goes through the list's
// commit, so an unchanged list saves nothing and calls no hook.
class CountdownStore final : public QObject
{
    Q_OBJECT
public:
    static inline const QString fileName = QStringLiteral("countdowns.json");

    CountdownStore(const SaveContext &saving, const QString &folder, QObject *parent = nullptr);

    StoredList<Countdown> &list() { return m_list; }
    const StoredList<Countdown> &list() const { return m_list; }
    // As every store: a pending save written now, and the file with its problem and last save.
    void flush() { m_list.flush(); }
    const StoredFile &storedFile() const { return m_list.storedFile(); }

    // Dated today or later, earliest first; countdowns to one day keep the order of adding.
    QList<Countdown> upcoming() const;
    // A number 1…n of the upcoming list, else the first upcoming title that contains the text,
    // ignoring case. An empty text names nothing.
    std::optional<Countdown> find(const QString &reference) const;

    // Counts down to the start of the given moment's day; the title is trimmed and a blank one
    // adds nothing, as does a day the file cannot hold (isStorableDate). Also removes every
    // countdown whose day has passed. Returns the new id.
    std::optional<QUuid> add(const QString &title, const QDateTime &date);
    void remove(const QUuid &id);

    // The day of a new countdown from typed text ("2026-12-12", "12.12", "dec 12", "in 3 days",
    // "friday", "yarın"), as the start of that day; nothing when it does not read as a day.
    static std::optional<QDateTime> addText(const QString &text, const QDateTime &now);
    static std::optional<QDateTime> parseDay(const QString &text, const QDateTime &now) { return addText(text, now); }

private:
    StoredList<Countdown> m_list;
};
