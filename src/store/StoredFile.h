#pragma once

#include "store/SaveScheduler.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What every store shares about its one file: the bytes last read or written (`lastDisk`), the
// debounced save, recognising its own writes at a reload, and a save that never overwrites a
// change another process made meanwhile.
class StoredFile final
{
public:
    StoredFile(QString folder, QString file, std::function<void()> saveAction);

    const QString &folder() const { return m_folder; }
    const QString &file() const { return m_file; }
    QString path() const { return m_folder + QLatin1Char('/') + m_file; }

    SaveScheduler &saver() { return m_saver; }
    const SaveScheduler &saver() const { return m_saver; }
    const std::optional<QByteArray> &lastDisk() const { return m_lastDisk; }

    // Saves leave the file readable by its owner alone (texts a person copied).
    void setOwnerOnly(bool on) { m_ownerOnly = on; }

    // The file's bytes at construction (nothing when unreadable) become lastDisk.
    void readInitial();

    // The file's bytes when they differ from lastDisk; nothing when unreadable or our own.
    std::optional<QByteArray> changedBytes() const;
    // The store decoded and took these bytes: they become lastDisk and the pending save is dropped.
    void accept(const QByteArray &bytes);
    // The file changed to bytes that do not decode: keep a copy before our next save replaces them.
    void reject(const QByteArray &bytes, const QString &error);

    // Under the data-folder lock: when another process changed the file since we last saw it,
    // `takeForeign` gets its bytes (returning true when the store took them, and nothing is
    // written); otherwise the encoded bytes are written and become lastDisk.
    void save(const std::function<QByteArray()> &encode,
              const std::function<bool(const QByteArray &)> &takeForeign);

private:
    QString m_folder;
    QString m_file;
    std::optional<QByteArray> m_lastDisk;
    SaveScheduler m_saver;
    bool m_ownerOnly = false;
};
