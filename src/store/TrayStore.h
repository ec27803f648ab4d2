#pragma once

#include "store/DataFiles.h"
#include "store/StoredList.h"
#include "store/TrayItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The file tray of the whole app: tray.json in the data folder root, plus the "Tray Files" folder
// of the copies the app made itself. Items whose file is gone stay in the file but are left out of
// presentItems() until the file comes back.
class TrayStore final : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = QStringLiteral("tray.json");
    static inline const QString filesFolderName = QStringLiteral("Tray Files");

    TrayStore(const SaveContext &saving, const QString &folder, QObject *parent = nullptr);

    const QList<TrayItem> &items() const { return m_list.items(); }
    const QSet<QUuid> &missing() const { return m_missing; }
    QList<TrayItem> presentItems() const;

    // "Tray Files" in the data folder; keepCopy creates it when it is missing.
    QString filesFolder() const;

    // Adds the files not on the tray yet (by standardised path), in order, with a bookmark each;
    // schedules a save even when nothing was new.
    void add(const QList<QUrl> &files, bool isOwnedCopy);
    // Copies a dropped file into "Tray Files" under a free name; the caller adds the copy. Touches
    // only the file system, so it may run off the main thread.
    std::optional<QUrl> keepCopy(const QUrl &source, const QString &name) const;
    // With trash, owned copies that really lie inside "Tray Files" go to the Trash; nothing else
    // is ever trashed.
    void remove(const QSet<QUuid> &ids, bool trash);
    void removeURLs(const QList<QUrl> &files, bool trash);
    void clear();
    // Follows renamed files through their bookmarks and recomputes the missing set.
    void refresh();
    // Copies (or moves) every present item's file into `destination` under a free name; returns
    // how many failed. Moved items leave the tray.
    int transfer(const QUrl &destination, bool move);

    void save() { m_list.save(); }
    // Takes up tray.json after another process changed it; our own bytes and undecodable ones
    // change nothing.
    void reload() { m_list.reload(); }
    void flush() { m_list.flush(); }
    void saveNow() { m_list.saveNow(); }
    // The file behind the store: its problem and the outcome of the last save.
    const StoredFile &storedFile() const { return m_list.storedFile(); }
    bool hasPendingSave() const { return m_list.hasPendingSave(); }
    const std::optional<QByteArray> &lastDisk() const { return m_list.lastDisk(); }

signals:
    void itemsChanged();
    void missingChanged();

private:
    void setMissing(const QSet<QUuid> &missing);
    bool isInsideFilesFolder(const QString &path) const;

    QString m_folder;
    StoredList<TrayItem> m_list;
    QSet<QUuid> m_missing;
};

// The first free name for `name` in `folder`: the name itself, else "base 2.ext", "base 3.ext" ...
// (the number goes last for a name without an extension). Only the last path component of `name`
// is used, so the answer always lies in `folder`. Checks existence only; creates nothing.
QUrl uniqueFileURL(const QUrl &folder, const QString &name);
QString uniqueFilePath(const QString &folder, const QString &name);
