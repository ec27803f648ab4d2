#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HttpTransfer;
struct HttpReply;
class UrlOpener;

// The app's update checks. The releases are listed in an appcast (an RSS feed) whose address
// is the standard setting "updateFeedURL"; the package manager installs them, so the app only
// reads the feed: a scheduled check that finds a newer version turns it into quiet state here
// (the version waiting, its notes and date) that the notch shows, and "install now" opens the
// release page in the browser. Nothing from the feed is run or loaded; its texts are plain text.
class Updates final : public QObject
{
    Q_OBJECT

public:
    // One release of the feed.
    struct Release
    {
        QString version;
        QStringList notes;
        std::optional<QDateTime> date;
        QUrl page; // https only; empty when the feed gives none
    };

    explicit Updates(UrlOpener &opener, QObject *parent = nullptr);
    ~Updates() override;

    // The version a scheduled check found and the person has not taken up yet.
    const std::optional<QString> &waiting() const { return m_waiting; }
    const QStringList &notes() const { return m_notes; }
    const std::optional<QDateTime> &releaseDate() const { return m_releaseDate; }
    bool installsAutomatically() const { return m_installsAutomatically; }
    void setInstallsAutomatically(bool on);

    // Called (later, on the main thread) with the version a scheduled check found.
    std::function<void(const QString &version)> onFound;

    // The checker exists once `start` ran with a feed configured.
    bool hasController() const { return m_started; }

    // The feed address: the setting when it is an https or a file address.
    static std::optional<QUrl> feedAddress();
    static bool isConfigured() { return feedAddress().has_value(); }

    // Starts the scheduled checks (the first one a minute after start, then daily). Does nothing
    // without a feed or when started already.
    void start();
    // A check the person asked for: a newer release opens its page; the outcome is reported.
    // Never sets `waiting`; clears it at the end, since the person has attended to it.
    void installNow();

    // The newest release of a feed, or none with the reason.
    static std::optional<Release> newestRelease(const QByteArray &feed, QString *error = nullptr);
    // Release notes from an item's HTML description: one entry per line of its text, without
    // bullets; empty lines dropped.
    static QStringList releaseNotes(const QString &html);

signals:
    void waitingChanged();
    void notesChanged();
    void releaseDateChanged();
    void installsAutomaticallyChanged();
    // The outcome of a check the person asked for, as a sentence to show.
    void reported(const QString &message);
    // Every check, scheduled or asked for, ends with this.
    void checkFinished();

private:
    enum class Kind { scheduled, person };

    void check(Kind kind);
    void finished(const HttpReply &reply, bool tooLarge);
    void foundScheduled(const Release &release);
    void foundByPerson(const std::optional<Release> &release, const QString &error);
    void setWaiting(const std::optional<QString> &version);
    void scheduleCheck(qint64 milliseconds);

    UrlOpener &m_opener;
    std::optional<QString> m_waiting;
    QStringList m_notes;
    std::optional<QDateTime> m_releaseDate;
    bool m_installsAutomatically = false;
    bool m_started = false;

    std::unique_ptr<HttpTransfer> m_reply;
    Kind m_replyKind = Kind::scheduled;
    ScheduledWork m_nextCheck;
};

// The app's version as main sets it (QCoreApplication::applicationVersion), "?" when unset.
QString appVersion();
