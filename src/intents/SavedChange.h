#pragma once

#include "store/NoteStore.h"
#include "store/StoredFile.h"
#include "store/StoredList.h"
#include "store/TodoStore.h"

#include <QString>

#include <optional>

// A file that is there but could not be read is never written over; a save that wrote nothing
// must not be answered as done. Both say why, as the command does.
inline std::optional<QString> unreadable(const StoredFile &file)
{
    if (file.problem().isEmpty())
        return std::nullopt;
    return QStringLiteral("Couldn't read %1: %2.").arg(file.file(), file.problem());
}

inline std::optional<QString> unsaved(const StoredFile &file)
{
    if (file.saveError().isEmpty())
        return std::nullopt;
    return QStringLiteral("Couldn't save %1: %2.").arg(file.file(), file.saveError());
}

// What a store holds now, to be put back when its change could not be saved.
inline QList<TodoItem> heldNow(const TodoStore &store) { return store.items(); }
inline void putBack(TodoStore &store, const QList<TodoItem> &items) { store.restoreItems(items); }
inline QString heldNow(const NoteStore &store) { return store.text(); }
inline void putBack(NoteStore &store, const QString &text) { store.restoreText(text); }
template<class T>
QList<T> heldNow(const StoredList<T> &list) { return list.items(); }
template<class T>
void putBack(StoredList<T> &list, const QList<T> &items) { list.restore(items); }

// Makes the change and saves it at once. When nothing could be written the caller is told so,
// and the change is taken out again, so no later save writes what was answered as failed.
template<class Store, class Change>
std::optional<QString> savedChange(Store &store, Change change)
{
    const auto before = heldNow(store);
    change();
    store.flush();
    const auto problem = unsaved(store.storedFile());
    if (problem)
        putBack(store, before);
    return problem;
}
