#pragma once

#include "store/DataFiles.h"
#include "store/StoredFile.h"

#include <QList>
#include <QObject>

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
// commit(); reload() takes up another process's write and ignores our own bytes.
template<class T>
class StoredList final : public StoredListSignals
{
public:
    StoredList(const QString &file, const QString &folder)
        : m_file(folder, file, [this] { save(); })
    {
        m_items = m_file.template loadList<T>().value_or(QList<T>{});
    }

    const QList<T> &items() const { return m_items; }

    void commit(const QList<T> &items)
    {
        if (items == m_items)
            return;
        setItems(items);
        m_file.saver().schedule();
        if (onChange)
            onChange();
    }

    void reload()
    {
        if (const auto bytes = m_file.changedBytes())
            take(*bytes);
    }

    void save()
    {
        m_file.save([this] { return encodeRecordList(m_items); },
                    [this](const QByteArray &bytes) { return take(bytes); });
    }

    void flush() { m_file.saver().flushNow(); }
    void setOwnerOnly(bool on) { m_file.setOwnerOnly(on); }
    // A save even of unchanged items, for owners whose every action writes.
    void scheduleSave() { m_file.saver().schedule(); }
    // The file behind the store: its problem and the outcome of the last save.
    const StoredFile &storedFile() const { return m_file; }

    bool hasPendingSave() const { return m_file.saver().isPending(); }
    const QString &file() const { return m_file.file(); }
    const QString &folder() const { return m_file.folder(); }
    const std::optional<QByteArray> &lastDisk() const { return m_file.lastDisk(); }

    // Runs after every change of the items, local or reloaded.
    std::function<void()> onChange;
    // Runs after the items were replaced by what another process wrote.
    std::function<void()> onForeignChange;

private:
    void setItems(const QList<T> &items)
    {
        if (items == m_items)
            return;
        m_items = items;
        Q_EMIT itemsChanged();
    }

    bool take(const QByteArray &bytes)
    {
        QString error;
        auto decoded = decodeRecordList<T>(bytes, error);
        if (!decoded) {
            m_file.reject(bytes, error);
            return false;
        }
        m_file.accept(bytes);
        setItems(*decoded);
        if (onChange)
            onChange();
        if (onForeignChange)
            onForeignChange();
        return true;
    }

    StoredFile m_file;
    QList<T> m_items;
};
