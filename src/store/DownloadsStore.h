#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class FileEvents;

// The newest entries of the downloads folder (at most 10, newest first), kept current while the
// folder changes. Hidden entries and partial downloads are left out; it writes nothing.
class DownloadsStore final : public QObject
{
    Q_OBJECT

public:
    struct Download
    {
        QUrl url;
        QDateTime addedAt;
        QString id() const { return url.path(); }
        friend bool operator==(const Download &, const Download &) = default;
    };

    static constexpr int maxItems = 10;
    static constexpr qint64 settleMs = 400;
    static const QStringList partialExtensions;

    // The folder: the standard setting "NotchDownloadsDir" as given, else the person's Downloads.
    explicit DownloadsStore(QObject *parent = nullptr);
    ~DownloadsStore() override;

    const QList<Download> &items() const { return m_items; }
    QUrl folder() const { return QUrl::fromLocalFile(m_folder); }
    bool isWatching() const { return m_events != nullptr; }

    // Lists at once, then watches the folder; every change lists again 0.4 s after the last one.
    // A folder that cannot be watched is listed only, and watching is tried again on the next call.
    void startWatching();
    void rescan();

    // When an entry arrived. Linux keeps no "added to folder" date: a file's status-change time
    // is the closest (the rename that completes a download, or a move into the folder, sets it);
    // a folder's changes whenever its contents change, so a folder uses its creation time. Either
    // falls back to the other; neither known gives the distant past.
    static QDateTime addedDate(const QFileInfo &entry);

signals:
    void itemsChanged();

private:
    void setItems(const QList<Download> &items);

    QString m_folder;
    QList<Download> m_items;
    std::unique_ptr<FileEvents> m_events;
    ScheduledWork m_pending;
};
