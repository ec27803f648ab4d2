#pragma once

#include <QRect>
#include <QString>

#include <optional>

// The sticky note's title: "Quick Note", with " · " and the workspace's title once there are
// two or more workspaces.
QString stickyNoteTitle(int workspaceCount, const QString &workspaceTitle);
// Where a note that has no saved frame first shows: 24 pt in from the top right corner of the
// usable area of the screen.
QRect stickyNoteFirstFrame(const QRect &availableGeometry);
// A saved frame read back, or nothing when it is not one ("x y width height" in whole points,
// at least the note's minimum size).
std::optional<QRect> parseStickyNoteFrame(const QString &text);
QString stickyNoteFrameText(const QRect &frame);

inline constexpr int kStickyNoteWidth = 280;
inline constexpr int kStickyNoteHeight = 220;
inline constexpr int kStickyNoteMinWidth = 200;
inline constexpr int kStickyNoteMinHeight = 120;
inline constexpr int kStickyNoteInset = 24;
