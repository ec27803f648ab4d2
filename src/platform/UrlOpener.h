#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;

// Opens a link in the person's browser (or a folder in the file manager).
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
    // The same, and `done` learns (on the receiver's thread, maybe later, and not at all once the
    // receiver is gone) whether anything took it: an opener that starts and then finds no
    // program for it counts as a failure.
    virtual void openChecked(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done)
    {
        (void)receiver;
        done(open(url));
    }

    // Told, on the main thread, the line to show when an open through openOrSay came to nothing.
    void setFailureHandler(std::function<void(const QString &line)> handler) { m_failed = std::move(handler); }
    // openChecked, and the failure handler hears `whyNot` when nothing took it.
    void openOrSay(const QUrl &url, QObject *receiver, const QString &whyNot)
    {
        openChecked(url, receiver, [this, whyNot](bool opened) {
            if (!opened && m_failed)
                m_failed(whyNot);
        });
    }

private:
    std::function<void(const QString &)> m_failed;
};

// Through QDesktopServices (xdg-open and the portal underneath); a checked local file or folder
// goes to xdg-open itself, whose exit status tells.
std::unique_ptr<UrlOpener> makeSystemUrlOpener();
// The same with another program in xdg-open's place (tests).
std::unique_ptr<UrlOpener> makeSystemUrlOpener(const QString &fileOpener);
