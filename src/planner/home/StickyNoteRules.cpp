/*
 * Gives the sticky note its title and first place, and turns its frame into text and back. Writer
 * and parser must keep the same order of fields.
 */
#include "planner/home/StickyNoteRules.h"

#include <QStringList>

QString stickyNoteTitle(int workspaceCount, const QString &workspaceTitle)
{
    if (workspaceCount < 2)
        return QStringLiteral("Quick Note");
    return QStringLiteral("Quick Note \u00B7 ") + workspaceTitle;
}

QRect stickyNoteFirstFrame(const QRect &available)
{
    // Left plus width is the true right edge, as QRect::right() is one less. An area 1440 wide
    // starting at 0 puts the note at x = 1440 - 280 - 24 = 1136.
    return {available.left() + available.width() - kStickyNoteWidth - kStickyNoteInset,
            available.top() + kStickyNoteInset, kStickyNoteWidth, kStickyNoteHeight};
}

std::optional<QRect> parseStickyNoteFrame(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Only the size is checked; negative positions are accepted, since a screen can lie left of or
    // above the main one.
    if (values[2] < kStickyNoteMinWidth || values[3] < kStickyNoteMinHeight)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QString stickyNoteFrameText(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}
