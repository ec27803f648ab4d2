#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A bookmark of a file: enough to find it again after it was renamed in its folder. On Linux it
// is a small JSON record of the path and the file's device and inode numbers; bookmarks made
// elsewhere (other formats) simply fail to resolve and their owners fall back to the path.
std::optional<QByteArray> makeFileBookmark(const QString &path);

struct ResolvedBookmark
{
    QString path;
    // The bookmark no longer describes the file as it is (moved, or replaced at its path):
    // its owner should make a new one.
    bool isStale = false;
};

// Finds the bookmarked file: at its path when it is still the same file, else the same file
// (device and inode) in the folder it was in, else whatever file now has the path. Nothing when
// the bookmark does not decode or no file is found. Never asks the person and mounts nothing.
std::optional<ResolvedBookmark> resolveFileBookmark(const QByteArray &bookmark);
