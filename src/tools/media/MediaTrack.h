#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What plays now, as the media helper reports it.
struct MediaTrack final
{
    QString title;
    std::optional<QString> artist;
    std::optional<QString> album;
    QString bundleID;              // the player's desktop id (its bus name when it has none)
    bool isPlaying = false;
    std::optional<double> duration; // seconds, only positive values
    std::optional<double> elapsed;  // seconds, at `timestamp`
    std::optional<QDateTime> timestamp;

    // The position at `at`: elapsed, plus the time since timestamp while playing, within
    // [0, duration]; none without elapsed.
    std::optional<double> position(const QDateTime &at) const;

    friend bool operator==(const MediaTrack &, const MediaTrack &) = default;
};
