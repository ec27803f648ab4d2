/*
 * Tells whether a path looks like something that runs rather than a document. Three tests follow
 * one another, the execute permission, the suffix and the MIME type, and the first hit answers.
 */
#include "tools/tray/FileOpening.h"

#include <QFileInfo>
#include <QMimeDatabase>

bool opensAsProgram(const QString &path)
{
    const QFileInfo info(path);
    // Directories carry the execute permission too, as leave to enter them, so only files count.
    if (info.isFile() && info.isExecutable())
        return true;
    static const QStringList suffixes{
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("zsh"), QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("rb"),
        QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("exe"), QStringLiteral("msi"),
        QStringLiteral("jar"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("ps1"),
        QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("flatpakref"), QStringLiteral("command"),
    };
    // Takes what follows the last dot, in lower case: "Setup.EXE" gives "exe".
    if (suffixes.contains(info.suffix().toLower()))
        return true;
    static const QStringList types{
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"), QStringLiteral("application/x-desktop"),
        QStringLiteral("application/vnd.appimage"), QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"), QStringLiteral("text/x-python"), QStringLiteral("text/x-script"),
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const QString &t : types) {
        // Matches subtypes as well as the listed types themselves.
        if (type.inherits(t))
            return true;
    }
    return false;
}
