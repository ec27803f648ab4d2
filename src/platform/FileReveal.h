#pragma once

#include <QStringList>

#include <memory>

class QDBusConnection;
class UrlOpener;

// Shows files selected in the file manager.
class FileReveal
{
public:
    virtual ~FileReveal() = default;
    // True when the file manager took the request.
    virtual bool reveal(const QStringList &paths) = 0;
};

// org.freedesktop.FileManager1.ShowItems on the session bus; without that service the folder
// of the first file opens through `fallback` (which the caller keeps alive).
std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback);
std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback, const QDBusConnection &bus);
