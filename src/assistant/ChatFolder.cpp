/*
 * Builds the chat folder's path and creates what is missing; the path is returned even when that
 * fails.
 */
#include "assistant/ChatFolder.h"

#include <QDir>

QString chatFolder(const QString &dataFolder)
{
    const QString folder = dataFolder + QStringLiteral("/Chat");
    QDir().mkpath(folder);
    return folder;
}
