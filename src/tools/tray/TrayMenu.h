#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What the tray's "More" menu offers for the present files, and the notices of its tools.
namespace TrayMenu {

struct Plan
{
    QList<QUrl> all;
    QList<QUrl> pictures;
    QList<QUrl> videos;
    // Videos are converted by ffmpeg; without it on the PATH the menu leaves them out.
    bool convertsVideos = false;
};

Plan plan(const QList<QUrl> &present);

// The menu's titles in order; "-" for a separator, "Convert Images To" carries "JPEG", "PNG"
// and "HEIC" as its submenu.
QStringList titles(const Plan &plan);

QString zipTitle(int count);

// "<name> is in <folder>", "3 files in <folder> · 64% smaller", or "Couldn't convert them"
// (saying so when the output folder is missing).
QString zipNotice(const std::optional<QString> &archive, const QString &folder);
QString conversionNotice(const QStringList &outputs, const QList<QUrl> &inputs, const QString &folder);
QString convertingNotice(int videos);
// The alert of a transfer with failures: "1 file couldn't be moved.", "3 files couldn't be copied."
QString transferFailure(int failed, bool move);

// How a notice names an output folder: its own name ("Downloads").
QString folderName(const QString &folder);

} // namespace TrayMenu
