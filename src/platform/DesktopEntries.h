#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What an installed application's desktop entry says about it.
struct DesktopEntry final
{
    QString id;                // "org.gnome.Mines.desktop"
    QStringList programs;      // Exec's and TryExec's programs, absolute, links resolved
    QString workingDirectory;  // Path=: the folder the app runs in, usually its own install folder
    QString startupWMClass;
    QStringList categories;
    QString name;              // Name= (the untranslated one)
    QString icon;              // Icon=: a theme icon name or an absolute path
    bool noDisplay = false;    // NoDisplay=true: not offered in menus
    QString path;              // the file it was read from, when read from a folder

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

// One desktop file's [Desktop Entry] group; none for a file that is not an application entry or
// that is hidden.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes, const QString &id);

// The first word of an Exec line, its quoting undone.
QString execProgram(const QString &exec);

// The applications folders, first wins: $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS's.
QStringList applicationFolders();

// The desktop-file id of a file inside one of the applications folders (sub-folders joined
// with "-"), or nothing for a file elsewhere.
std::optional<QString> desktopIdForPath(const QString &path);

// Every application entry in $XDG_DATA_HOME/applications and then each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share), read now; an id found earlier hides a later one.
QList<DesktopEntry> readDesktopEntries();
