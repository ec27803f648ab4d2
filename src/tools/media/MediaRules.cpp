/*
 * Answers questions about a track without keeping state; for lyrics, the time from lyricsPosition
 * already holds the lead, and currentLine adds none.
 */
#include "tools/media/MediaRules.h"

#include "platform/AppIdentity.h"
#include "tools/media/MediaShortcuts.h"

namespace {

constexpr double kLead = 0.2;

} // namespace

bool MediaRules::isMusicApp(const QString &bundleID)
{
    return AppIdentity::musicApps().contains(bundleID);
}

bool MediaRules::offersLink(const QString &bundleID)
{
    return bundleID == AppIdentity::spotify() || AppIdentity::browsers().contains(bundleID);
}

bool MediaRules::showsLyricsColumn(const MediaTrack &track, bool showsLyrics)
{
    return showsLyrics && isMusicApp(track.bundleID);
}

QString MediaRules::artistLine(const MediaTrack &track)
{
    QStringList parts;
    if (track.artist)
        parts.append(*track.artist);
    if (track.album)
        parts.append(*track.album);
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> MediaRules::playerName(const QString &bundleID)
{
    if (!bundleID.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    const QString name = MediaShortcuts::name(MediaShortcuts::Target::app(bundleID));
    // name() hands back the id itself when no entry names it, so equality means not found.
    if (name == bundleID)
        return std::nullopt;
    return name;
}

// Scans from the end, so of lines with equal times the last wins: times 1, 4 and 7.5 give index 1
// at position 5 and none at 0.5.
std::optional<int> MediaRules::currentLine(const QList<Lyrics::Line> &lines, double position)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).time <= position)
            return int(i);
    }
    return std::nullopt;
}

double MediaRules::lyricsPosition(const std::optional<MediaTrack> &track, const QDateTime &at)
{
    if (!track || !track->elapsed)
        return kLead;
    // The lead is added after position() has clamped to the duration, so the result can pass the
    // end by 0.2 s.
    return track->position(at).value_or(0) + kLead;
}
