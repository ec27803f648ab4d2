/*
 * Builds the tray menu's titles and the sentences shown after a tool has run. `plan` sorts the
 * present files once, and `titles` works from that plan alone, without touching the disk. The
 * notices take what the tools in TrayTools returned, where an absent archive or an empty list
 * means failure.
 */
#include "tools/tray/TrayMenu.h"

#include "tools/tray/TrayTools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace TrayMenu {

Plan plan(const QList<QUrl> &present)
{
    Plan p;
    p.all = present;
    // Looked up for each plan, so ffmpeg installed while the app runs is noticed the next time.
    p.convertsVideos = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
    for (const QUrl &url : present) {
        // Files of other kinds stay in `all` only: they can be zipped, copied and moved but offer
        // no conversion.
        const TrayTools::Kind kind = TrayTools::kindOf(url.toLocalFile());
        if (kind == TrayTools::Kind::picture)
            p.pictures.append(url);
        else if (kind == TrayTools::Kind::video)
            p.videos.append(url);
    }
    return p;
}

QString zipTitle(int count)
{
    return count == 1 ? QStringLiteral("Zip") : QStringLiteral("Zip All");
}

QStringList titles(const Plan &plan)
{
    QStringList out;
    // One picture gives "Zip", "Make Image Smaller", "Convert Images To" and a separator ahead of
    // the fixed entries; with no files only the fixed entries remain.
    if (!plan.all.isEmpty()) {
        out << zipTitle(plan.all.size());
        if (!plan.pictures.isEmpty()) {
            out << (plan.pictures.size() == 1 ? QStringLiteral("Make Image Smaller") : QStringLiteral("Make Images Smaller"));
            out << QStringLiteral("Convert Images To");
        }
        if (!plan.videos.isEmpty() && plan.convertsVideos)
            out << (plan.videos.size() == 1 ? QStringLiteral("Convert Video to MP4")
                                            : QStringLiteral("Convert Videos to MP4"));
        out << QStringLiteral("-");
    }
    out << QStringLiteral("Copy All to Folder…") << QStringLiteral("Move All to Folder…") << QStringLiteral("-")
        << QStringLiteral("Clear Tray");
    return out;
}

QString folderName(const QString &folder)
{
    // cleanPath drops a trailing slash, which would make the file name empty. The root folder has
    // no name even then, so it is shown as given.
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? folder : name;
}

namespace {

// Why a tool wrote nothing, when its output folder is the cause.
QString folderProblem(const QString &folder)
{
    // The tools try to make the folder before they write, so one that is still missing could not
    // be made. When it exists the cause lies elsewhere and nothing is added.
    if (QFileInfo(folder).isDir())
        return QString();
    return QStringLiteral(": the folder ") + folder + QStringLiteral(" is missing and can't be made");
}

} // namespace

QString zipNotice(const std::optional<QString> &archive, const QString &folder)
{
    if (!archive)
        return QStringLiteral("Couldn't make the zip") + folderProblem(folder);
    return QFileInfo(*archive).fileName() + QStringLiteral(" is in ") + folderName(folder);
}

QString conversionNotice(const QStringList &outputs, const QList<QUrl> &inputs, const QString &folder)
{
    if (outputs.isEmpty())
        return QStringLiteral("Couldn't convert them") + folderProblem(folder);
    // A single output is named, several are counted: "beach.jpg in Downloads" or "3 files in
    // Downloads".
    QString first = outputs.size() == 1 ? QFileInfo(outputs.first()).fileName()
                                        : QString::number(outputs.size()) + QStringLiteral(" files");
    first += QStringLiteral(" in ") + folderName(folder);
    QList<QUrl> written;
    for (const QString &path : outputs)
        written.append(QUrl::fromLocalFile(path));
    // The savings are left out when the outputs are not smaller in total.
    if (const auto savings = TrayTools::savingsText(inputs, written))
        return first + QStringLiteral(" · ") + *savings;
    return first;
}

QString convertingNotice(int videos)
{
    return QStringLiteral("Converting ")
        + (videos == 1 ? QStringLiteral("the video") : QString::number(videos) + QStringLiteral(" videos"))
        + QStringLiteral("…");
}

QString transferFailure(int failed, bool move)
{
    return QString::number(failed) + QStringLiteral(" file") + (failed == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" couldn't be ") + (move ? QStringLiteral("moved") : QStringLiteral("copied"))
        + QLatin1Char('.');
}

} // namespace TrayMenu
