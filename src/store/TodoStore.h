#pragma once

#include "store/LocaleDates.h"
#include "store/StoredList.h"
#include "store/TodoItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// A workspace's to-dos in todos.json, and the text typed into the entry field. New to-dos go to
// the end; only move() reorders. Changes save 0.5 s after the last one; a write by another
// process wins over changes that were not saved yet.
class TodoStore final : public QObject
{
    Q_OBJECT
public:
    static inline const QString fileName = QStringLiteral("todos.json");

    TodoStore(const SaveContext &saving, const QString &folder, QObject *parent = nullptr);

    const QList<TodoItem> &items() const { return m_list.items(); }
    // Notifies only when the list differs; a change schedules a save.
    void setItems(const QList<TodoItem> &items);
    const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft);

    // Open to-dos in stored order, then those ticked off since the start of today.
    QList<TodoItem> visibleItems() const;
    // The calendar week that holds now, in UTC; the seven days from now when the local week has
    // no valid start.
    DateInterval thisWeek() const;
    // Done before the start of today, newest first (no doneAt counts as long ago).
    QList<TodoItem> archived() const;
    // A number 1…n of the visible list, else the first visible title containing the text.
    std::optional<TodoItem> find(const QString &reference) const;

    void add(const QString &title);
    void commitDraft();
    // A blank title removes the to-do.
    void edit(const QUuid &id, const QString &title);
    void toggle(const QUuid &id);
    void toggleDone(const QUuid &id) { toggle(id); }
    void setDone(const QUuid &id, bool done);
    void remove(const QUuid &id);
    // Moves an open to-do to a zero-based place among the open ones; done ones go behind.
    void move(const QUuid &id, qsizetype position);

    // A change whose caller was told it failed is taken out: the list goes back to these items.
    void restoreItems(const QList<TodoItem> &items) { m_list.restore(items); }

    void save() { m_list.save(); }
    void flush() { m_list.flush(); }
    void saveNow() { m_list.saveNow(); }
    // The file behind the store: its problem and the outcome of the last save.
    const StoredFile &storedFile() const { return m_list.storedFile(); }
    // Takes up another process's write of todos.json; our own bytes change nothing.
    void reload() { m_list.reload(); }
    void takeUp(std::optional<QByteArray> bytes) { m_list.takeUp(std::move(bytes)); }

    const QString &folder() const { return m_list.folder(); }
    const std::optional<QByteArray> &lastDisk() const { return m_list.lastDisk(); }
    bool hasPendingSave() const { return m_list.hasPendingSave(); }

    // Midnight at the start of the current local day.
    static QDateTime startOfToday();

Q_SIGNALS:
    void itemsChanged();
    void draftChanged();

private:
    // Stores the list, notifies (always, for the edits that promise it) and schedules a save.
    void change(const QList<TodoItem> &items);

    StoredList<TodoItem> m_list;
    QString m_draft;
};
