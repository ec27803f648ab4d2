#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QDBusConnection;
class QObject;
class UrlOpener;

// Shows files selected in the file manager.
class FileReveal
{
public:
    virtual ~FileReveal() = default;
    // True when the request went out (to the file manager, or to the folder's opener in its
    // place); false when there was nothing to show.
    virtual bool reveal(const QStringList &paths) = 0;
    // The same, and `done` learns (on the receiver's thread, maybe later, and not at all once the
    // receiver is gone) whether the files or their folder showed; the failure handler is not told,
    // the caller says it itself.
    virtual void revealChecked(const QStringList &paths, QObject *receiver, std::function<void(bool shown)> done)
    {
        (void)receiver;
        done(reveal(paths));
    }
    // Told, on the main thread, each time a reveal came to nothing: no file manager answered
    // and the folder would not open either. That may be known only after reveal() returned.
    void setFailureHandler(std::function<void()> handler) { m_failed = std::move(handler); }

protected:
    void reportFailure() const
    {
        if (m_failed)
            m_failed();
    }

private:
    std::function<void()> m_failed;
};

// org.freedesktop.FileManager1.ShowItems on the session bus; without that service the folder
// of the first file opens through `fallback` (which the caller keeps alive).
std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback);
std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback, const QDBusConnection &bus);
