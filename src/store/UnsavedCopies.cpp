/*
 * Saves copies of unsaved files into a folder named after the time of the quit, and remembers
 * which folders the person has heard about. keep() writes on a detached thread and waits a limited
 * time for it. At a later start untold() lists the folders without a marker file, sentence() words
 * the message and markTold() adds the marker.
 */
#include "store/UnsavedCopies.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"

#include <QDateTime>
#include <QDir>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

const QString kTold = QStringLiteral(".told");

} // namespace

QString UnsavedCopies::folder()
{
    return stateHome() + QStringLiteral("/Tolvane/Unsaved");
}

std::optional<QString> UnsavedCopies::keep(const QString &dataFolder, const QList<FileBytes> &files, int waitMs)
{
    if (files.isEmpty())
        return std::nullopt;
    const QString root = QDir(dataFolder).absolutePath();
    QString copies = folder() + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 2; QFileInfo::exists(copies); ++n)
        copies = copies.section(QLatin1Char(' '), 0, 1) + QStringLiteral(" (%1)").arg(n);
    // On a thread of its own, which may be left behind with a stuck write.
    auto written = std::make_shared<std::promise<bool>>();
    std::future<bool> done = written->get_future();
    std::thread([written, files, root, copies] {
        bool any = false;
        for (const FileBytes &file : files) {
            if (!file.bytes)
                continue;
            QString relative = QDir(root).relativeFilePath(file.name);
            // A file outside the data folder would lead out of the copies folder, so only its bare
            // name is used.
            if (relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
                relative = QFileInfo(file.name).fileName();
            QString error;
            if (writeDataFile(copies + QLatin1Char('/') + relative, *file.bytes, &error))
                any = true;
            else
                logLine(QStringLiteral("could not keep a copy of %1 in %2: %3").arg(file.name, copies, error));
        }
        // One written file is enough for the folder to be worth reporting.
        written->set_value(any);
    }).detach();
    // On a timeout the folder is still returned, although its copies may be incomplete or not
    // there yet.
    if (done.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready) {
        logLine(QStringLiteral("the copies of what could not be saved are still being written to %1").arg(copies));
        return copies;
    }
    if (!done.get())
        return std::nullopt;
    return copies;
}

QStringList UnsavedCopies::untold()
{
    QStringList found;
    // Names begin with the date and time, so sorting by name puts the oldest quit first.
    const QFileInfoList entries = QDir(folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!QFileInfo::exists(entry.filePath() + QLatin1Char('/') + kTold))
            found.append(entry.filePath());
    }
    return found;
}

void UnsavedCopies::markTold(const QString &copies)
{
    QString error;
    // Only the marker's existence counts. If it can't be written, untold() will list the folder
    // again.
    if (!writeDataFile(copies + QLatin1Char('/') + kTold, QByteArray(), &error))
        logLine(QStringLiteral("could not note that %1 was told: %2").arg(copies, error));
}

QString UnsavedCopies::sentence(const QStringList &folders)
{
    return folders.size() == 1
               ? QStringLiteral("Not everything could be saved at the last quit: a copy of what wasn't is in %1.")
                     .arg(folders.first())
               : QStringLiteral("Not everything could be saved at the last quit: copies of what wasn't are in %1.")
                     .arg(folders.join(QStringLiteral(", ")));
}
