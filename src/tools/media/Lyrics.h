#pragma once

#include "platform/Clock.h"
#include "tools/media/MediaTrack.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The words of the playing track from the lyrics service, synced lines preferred, remembered in
// memory and in a cache file per track. Main thread; the lookups run on a background thread.
class Lyrics final : public QObject
{
    Q_OBJECT

public:
    struct Line
    {
        double time = 0;
        QString text;
        friend bool operator==(const Line &, const Line &) = default;
    };

    enum class Kind { synced, plain, idle, loading, instrumental, none };

    struct State
    {
        Kind kind = Kind::idle;
        QList<Line> lines;   // synced
        QString text;        // plain
        friend bool operator==(const State &, const State &) = default;
    };

    static constexpr qint64 delayMs = 1200;
    static constexpr double noneTrustSeconds = 600;

    // The one the app uses, on the setting "lyricsURL" and the user's cache folder.
    static Lyrics &shared();

    Lyrics(const QUrl &service, const QString &cacheFolder, QObject *parent = nullptr);
    ~Lyrics() override;

    const State &state() const { return m_state; }
    const QString &key() const { return m_key; }
    bool remembers(const QString &key) const { return m_memory.contains(key); }

    void load(const MediaTrack &track);

    // The service's origin from the setting: https, or plain http to this computer only; the
    // public service otherwise.
    static QUrl serviceFrom(const QString &setting);
    static QString trackKey(const MediaTrack &track);
    // The cache file name (without folder) for a key.
    static QString cacheName(const QString &key);
    std::optional<State> readCache(const QString &key) const;
    void writeCache(const QString &key, const State &state) const;
    QString cacheFolder() const { return m_cacheFolder; }

    // Blocking; never on the main thread.
    static State fetch(const QUrl &service, const QString &title, const QString &artist, const QString &album,
                       std::optional<double> duration);
    static std::optional<State> decodeRecord(const QJsonObject &record);
    static QList<Line> parseLrc(const QString &text);

signals:
    void stateChanged();

private:
    struct Remembered
    {
        State state;
        QDateTime at;
    };

    void setState(const State &state);
    void lookUp(const MediaTrack &track, const QString &key);

    QUrl m_service;
    QString m_cacheFolder;
    State m_state;
    QString m_key;
    QHash<QString, Remembered> m_memory;
    ScheduledWork m_pending;
};
