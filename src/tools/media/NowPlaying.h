#pragma once

#include "tools/media/MediaPlayers.h"
#include "tools/media/MediaStream.h"
#include "tools/media/MediaTrack.h"

#include <QColor>
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppLauncher;
class QProcess;

// What the computer is playing, from the media helper's stream: the track with its timing, the
// artwork and a tint taken from it. The helper runs while it is wanted (`isAlwaysOn`, the media
// feature, or a media view watching) and a player is on the bus; when the last player goes it is
// ended and the track clears. Transport commands update the track at once and run a command
// helper in the background. Main thread, but for its serial queue (stream parsing, artwork decoding,
// commands in order).
class NowPlaying final : public QObject
{
    Q_OBJECT

public:
    using Track = MediaTrack;

    // The helper: a program and the words before the mode arguments. The app's is its own
    // executable with "media-helper"; an empty program never runs.
    struct Helper
    {
        QString program;
        QStringList words;
    };

    static Helper appHelper();

    // `launcher` opens a player that cannot be raised; it may be null. The players are looked
    // for on `bus`; without a connected bus the helper runs whenever it is wanted.
    explicit NowPlaying(Helper helper = appHelper(), AppLauncher *launcher = nullptr,
                        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~NowPlaying() override;

    const std::optional<Track> &track() const { return m_track; }
    const QImage &artwork() const { return m_artwork; }
    const std::optional<QColor> &tint() const { return m_tint; }
    bool isUnavailable() const { return m_isUnavailable; }
    bool isRunning() const { return m_process != nullptr; }
    qint64 processId() const;
    int watchers() const { return m_watchers; }
    bool isAlwaysOn() const { return m_isAlwaysOn; }
    // Every assignment re-decides whether the helper runs.
    void setIsAlwaysOn(bool on);

    // A view came on screen or went; never below zero.
    void addWatcher();
    void removeWatcher();
    void refreshRunning();

    void togglePlayPause();
    void seek(double seconds);
    void next() { send({QStringLiteral("send"), QStringLiteral("4")}); }
    void previous() { send({QStringLiteral("send"), QStringLiteral("5")}); }
    // One command helper with these mode arguments, after those queued before it.
    void send(const QStringList &arguments);
    // Ends the stream helper now (at quit and on the termination signal).
    void terminateHelper();

    // The track's web link: the player's http(s) url, a Spotify URI as its web-player link;
    // none otherwise. `done` runs on the main thread.
    void trackLink(std::function<void(std::optional<QUrl>)> done) const;
    // Brings the player forward: raised over D-Bus, else its desktop entry is started.
    void focusPlayer();

    // A process as /proc tells it: its parent, the executable it runs (empty when unknown) and
    // its words.
    struct Process
    {
        qint64 pid = 0;
        qint64 parent = 0;
        QString executable;
        QStringList arguments;
    };

    // Marks the helper the app starts (a variable of its environment), so that the sweep ends
    // only those: a helper someone starts by hand, or a test, is none of the app's business.
    static constexpr char helperMark[] = "OMBREL_APP_MEDIA_HELPER=1";
    // Ends helpers of this executable, of this user, that an earlier run left behind (marked,
    // and their parent is gone), read from /proc; returns the process ids it signalled.
    // `program` is the path the app starts its helpers with, its own executable's.
    static QList<qint64> killStaleAdapters(const QString &program = appHelper().program);
    // The stale helpers among `processes` (this user's), for `program`: "<program> media-helper
    // …" whose parent is not a process of `program`. An orphan's parent is not the app that
    // started it but whoever took it in: init, or the session's service manager.
    static QList<qint64> staleHelpers(const QList<Process> &processes, const QString &program);
    // The web link for a player's url: http(s) as it is, "spotify:track:X" as the web player's.
    static std::optional<QUrl> webLink(const QString &url);

signals:
    void trackChanged();
    void artworkChanged();
    void isUnavailableChanged();
    void isAlwaysOnChanged();
    void runningChanged();

private:
    struct Queue;

    void start();
    void readOutput();
    void feed(const QByteArray &chunk);
    void helperExited(QProcess *process, int code, bool crashed);
    void apply(const MediaStream::Update &update);
    void setTrack(const std::optional<Track> &track);

    Helper m_helper;
    AppLauncher *m_launcher;
    std::optional<Track> m_track;
    QImage m_artwork;
    std::optional<QColor> m_tint;
    bool m_isUnavailable = false;
    bool m_isAlwaysOn = false;
    int m_watchers = 0;
    QString m_link;
    QString m_busName;
    QProcess *m_process = nullptr;
    MediaPlayers m_players;
    std::shared_ptr<Queue> m_state;
    QThreadPool m_queue;
};
