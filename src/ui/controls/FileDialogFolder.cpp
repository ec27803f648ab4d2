/*
 * Remembers one folder in memory for the whole process and offers it to the next file dialog.
 */
#include "ui/controls/FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString &lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString fileDialogFolder()
{
    const QString &last = lastFolder();
    // Tested at each call, since the folder may have been deleted meanwhile.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void rememberFileDialogChoice(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const QFileInfo chosen(paths.first());
    // The first path alone decides: file /a/b.txt gives /a, folder /a/b gives itself.
    lastFolder() = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
}

void forgetFileDialogFolderForTesting()
{
    lastFolder().clear();
}
