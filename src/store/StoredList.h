#pragma once

#include "store/DataFiles.h"
#include "store/FreshChange.h"
#include "store/RecordMerge.h"
#include "store/StoredValue.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <algorithm>

#include <functional>

// The signal half of StoredList (templates cannot carry signals).
class StoredListSignals : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void itemsChanged();
};

// An observable list of records on one JSON array file. The owner changes it only through
// commit() and append(); reload() takes up another process's write and ignores our own bytes.
// Our changes not saved yet are made again on what the other process wrote (see RecordMerge)
// and saved, so neither side's change is lost.
template<class T>
class StoredList final : public StoredListSignals
{
public:
    StoredList(const SaveContext &saving, const QString &file, const QString &folder)
        : m_value(
              saving, folder, file, [](const QList<T> &items) { return encodeRecordList(items); },
              [](const QByteArray &bytes, QString &error) { return decodeRecordList<T>(bytes, error); },
              [this](bool changed) { taken(changed); },
              [](const QList<T> &base, const QList<T> &ours, const QList<T> &theirs) {
                  return RecordMerge::merge(base, ours, theirs);
              })
    {
    }

    const QList<T> &items() const { return m_value.value(); }

    void commit(const QList<T> &items)
    {
        if (!m_value.set(items))
            return;
        Q_EMIT itemsChanged();
        changed();
    }
    // Adds one record without copying the list first.
    void append(T item)
    {
        m_value.edit([&](QList<T> &items) { items.append(std::move(item)); });
        Q_EMIT itemsChanged();
        changed();
    }

    // One change of the record with this id, on what is on disk now (see FreshChange); an
    // unknown id changes nothing.
    template<class Change>
    void changeById(const QUuid &id, Change change)
    {
        const FreshChange fresh(*this);
        QList<T> list = items();
        const auto it = std::find_if(list.begin(), list.end(), [&](const T &item) { return item.id == id; });
        if (it == list.end())
            return;
        change(*it);
        commit(list);
    }
    void removeById(const QUuid &id)
    {
        const FreshChange fresh(*this);
        QList<T> list = items();
        list.removeIf([&](const T &item) { return item.id == id; });
        commit(list);
    }

    // Takes a change out again (see StoredValue::restore): the items go back to these.
    void restore(const QList<T> &items) { m_value.restore(items); }
    bool hasUnsavedChange() const { return m_value.hasUnsavedChange(); }

    void reload() { m_value.reload(); }
    void takeUp(std::optional<QByteArray> bytes) { m_value.takeUp(std::move(bytes)); }
    void save() { m_value.save(); }
    void flush() { m_value.flush(); }
    void saveNow() { m_value.saveNow(); }
    // A save even of unchanged items, for owners whose every action writes.
    void scheduleSave() { m_value.scheduleSave(); }
    // The file behind the store: its problem and the outcome of the last save.
    const StoredFile &storedFile() const { return m_value.storedFile(); }

    bool hasPendingSave() const { return storedFile().saver().isPending(); }
    const QString &file() const { return storedFile().file(); }
    const QString &folder() const { return storedFile().folder(); }
    const std::optional<QByteArray> &lastDisk() const { return storedFile().lastDisk(); }

    // Runs after every change of the items, local or reloaded.
    std::function<void()> onChange;
    // Runs after the items were replaced by what another process wrote.
    std::function<void()> onForeignChange;

private:
    void changed()
    {
        m_value.scheduleSave();
        if (onChange)
            onChange();
    }
    void taken(bool changed)
    {
        if (changed)
            Q_EMIT itemsChanged();
        if (onChange)
            onChange();
        if (onForeignChange)
            onForeignChange();
    }

    StoredValue<QList<T>> m_value;
};
