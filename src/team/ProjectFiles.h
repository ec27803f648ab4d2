#pragma once

#include <QList>
#include <QString>

#include <optional>

// The files of a chat's project folder, for "@" mentions in the composer and the note that tells
// the members which files the person pointed at.
namespace ProjectFiles {

struct Entry
{
    QString path; // relative to the folder, "/" between components
    bool isFolder = false;
    bool operator==(const Entry &) const = default;
};

// At most 20,000 entries, without hidden items and the usual build and dependency folders. The
// last folder listed is kept for 30 s, so typing after "@" re-ranks instead of walking the disk.
QList<Entry> list(const QString &folder);

// An empty query: the top level. Otherwise names that begin with it, then names that contain it,
// then paths that contain it (case-insensitive); shorter paths first within a rank.
QList<Entry> matches(const QString &query, const QString &folder, int limit);

// "[The person pointed at: /abs/a, /abs/b]" for every "@path" word naming an existing item
// inside the folder, or nothing.
std::optional<QString> pointedAt(const QString &text, const QString &folder);

// How many times a folder was walked; the cache's tests read it.
int walkCount();

} // namespace ProjectFiles
