#pragma once

#include <QString>

#include <memory>

class QDBusConnection;

// The desktop's thumbnail service (org.freedesktop.thumbnails.Thumbnailer1), which writes a
// file's thumbnail into the freedesktop thumbnail cache. Blocking: call it off the main thread.
class DesktopThumbnails
{
public:
    virtual ~DesktopThumbnails() = default;
    // Asks for the "normal" thumbnail of `path` and waits up to `timeoutMs` for it; true once
    // the service says it is in the cache. False when no service runs, it can't make one, or
    // it takes longer.
    virtual bool request(const QString &path, const QString &mimeType, int timeoutMs) = 0;
};

// On the session bus, or on `bus` (tests give a private one).
std::unique_ptr<DesktopThumbnails> makeDesktopThumbnails();
std::unique_ptr<DesktopThumbnails> makeDesktopThumbnails(const QDBusConnection &bus);
