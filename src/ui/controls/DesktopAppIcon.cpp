/*
 * Finds a desktop entry by path or by id, parses it and resolves its icon value, either as an
 * image file or as a theme name. An entry that can't be read or parsed gives a null icon.
 */
#include "ui/controls/DesktopAppIcon.h"

#include "platform/DesktopEntries.h"

#include <QFile>
#include <QFileInfo>

namespace {

QIcon iconFor(const DesktopEntry &entry)
{
    if (entry.icon.isEmpty())
        return {};
    // Checked first because a QIcon made from a missing file is not null.
    if (QFileInfo(entry.icon).isAbsolute())
        return QFileInfo::exists(entry.icon) ? QIcon(entry.icon) : QIcon();
    return QIcon::fromTheme(entry.icon);
}

} // namespace

QIcon desktopAppIcon(const QString &desktopIdOrPath)
{
    if (desktopIdOrPath.isEmpty())
        return {};
    if (QFileInfo(desktopIdOrPath).isAbsolute()) {
        QFile file(desktopIdOrPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const auto entry = parseDesktopEntry(file.readAll(), QFileInfo(desktopIdOrPath).fileName());
        return entry ? iconFor(*entry) : QIcon();
    }
    // The first folder with a readable entry decides, even if that entry doesn't parse or names no
    // icon.
    for (const QString &folder : applicationFolders()) {
        QFile file(folder + QLatin1Char('/') + desktopIdOrPath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto entry = parseDesktopEntry(file.readAll(), desktopIdOrPath);
        return entry ? iconFor(*entry) : QIcon();
    }
    return {};
}
