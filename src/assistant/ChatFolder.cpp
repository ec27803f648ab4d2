#include "assistant/ChatFolder.h"

#include "store/DataFiles.h"

#include <QDir>

QString chatFolder()
{
    const QString folder = DataDirectory::path() + QStringLiteral("/Chat");
    QDir().mkpath(folder);
    return folder;
}
