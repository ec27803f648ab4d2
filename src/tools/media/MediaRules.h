#pragma once

#include "tools/media/Lyrics.h"
#include "tools/media/MediaTrack.h"

#include <QString>

#include <optional>

// What the media views decide from the track, apart from how they draw it.
namespace MediaRules {

bool isMusicApp(const QString &bundleID);
// Spotify or a browser: a link can be asked for.
bool offersLink(const QString &bundleID);
bool showsLyricsColumn(const MediaTrack &track, bool showsLyrics);
// The artist and the album that are present, joined by " · ".
QString artistLine(const MediaTrack &track);
// The installed app's name for a desktop id; none when no entry has it.
std::optional<QString> playerName(const QString &bundleID);
// The index of the line to light at `position` (+0.2 s lead): the last whose time is at or before it.
std::optional<int> currentLine(const QList<Lyrics::Line> &lines, double position);
// The position the lyrics follow: 0.2 s ahead of the track's, or 0.2 s without one.
double lyricsPosition(const std::optional<MediaTrack> &track, const QDateTime &at);

} // namespace MediaRules
