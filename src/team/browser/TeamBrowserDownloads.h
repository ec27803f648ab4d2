#pragma once

#include <QString>
#include <QUrl>

// The files the browser's pages download: the names they get, the person's Downloads folder, and
// the mark that says where a file came from.
class TeamBrowserDownloads
{
public:
    static QString freeName(const QString &folder, const QString &suggestedName);
    static QString personDownloadsFolder();
    // Marks a finished download with where it came from (the freedesktop attributes).
    static void markDownloaded(const QString &path, const QUrl &origin, const QUrl &referrer);
};
