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
    QString path; // the desktop file, as readDesktopEntries found it

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

// One desktop file's [Desktop Entry] group; none for a file that is not an application entry or
// that is hidden.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes, const QString &id);

// The first word of an Exec line, its quoting undone.
QString execProgram(const QString &exec);

// Every application entry in $XDG_DATA_HOME/applications and then each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share), read now; an id found earlier hides a later one.
QList<DesktopEntry> readDesktopEntries();
