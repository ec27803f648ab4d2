/*
 * Walks the tree for .cpp files, sorts them and turns each one without a matching header into a
 * line of text. Paths stay relative to the root during the lookups; the root folder's own name
 * goes in front only when a line is written.
 */
#include "SourceNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// The backend folder a file stands in directly (platform/<backend>/File.cpp), or empty.
QString backendOf(const QString &file)
{
    // Exactly three parts are needed: platform/linux/Tray.cpp gives "linux", while
    // platform/Tray.cpp and platform/linux/x/Tray.cpp give an empty string.
    const QStringList parts = file.split(QLatin1Char('/'));
    return parts.size() == 3 && parts.at(0) == QLatin1String("platform") ? parts.at(1) : QString();
}

bool hasFile(const QDir &root, const QString &relative)
{
    return QFileInfo(root.filePath(relative)).isFile();
}

} // namespace

QStringList unpairedSources(const QString &sourceRoot, const QSet<QString> &exempt)
{
    const QDir root(sourceRoot);
    const QString prefix = root.dirName() + QLatin1Char('/');
    QStringList files;
    QDirIterator it(sourceRoot, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    // The iterator promises no order; sorting keeps the report the same on every machine.
    files.sort();

    QStringList breaks;
    for (const QString &file : std::as_const(files)) {
        if (file == QLatin1String("main.cpp") || exempt.contains(file))
            continue;
        const QFileInfo info(file);
        // Only the last suffix is dropped: Foo.bar.cpp needs Foo.bar.h.
        const QString header = info.completeBaseName() + QStringLiteral(".h");
        const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
        if (hasFile(root, folder + header))
            continue;
        if (!backendOf(file).isEmpty()) {
            if (hasFile(root, QStringLiteral("platform/") + header))
                continue;
            breaks.append(prefix + file + QStringLiteral(": no ") + header
                          + QStringLiteral(" beside it nor at platform/'s root"));
            continue;
        }
        breaks.append(prefix + file + QStringLiteral(": no ") + header + QStringLiteral(" beside it"));
    }
    return breaks;
}
