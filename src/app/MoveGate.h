#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The move into ~/Applications offered when the app runs from somewhere it was not installed
// (a download, a copied folder). The question itself is widget code (MoveGateDialog); this is
// the decision and the copy.
class MoveGate final
{
public:
    enum class Place {
        systemPrefix,     // /usr, /usr/local and everything under /usr
        opt,              // /opt
        userApplications, // ~/Applications
        buildTree,        // a CMake build folder (its CMakeCache.txt beside or above the program)
        elsewhere,
    };

    // Where an executable lies; symbolic links are followed first.
    static Place placeOf(const QString &executablePath);
    // Installed: every place but elsewhere. A run from the build tree counts as installed, so a
    // developer is not asked.
    static bool isInApplications(const QString &executablePath);
    // The running program's own file.
    static QString realBundlePath();
    // ~/Applications.
    static QString applicationsFolder();
    // ~/Applications/<the bundle's file name>.
    static QString destinationFor(const QString &bundlePath);

    using CopyStep = std::function<bool(const QString &from, const QString &to, QString *error)>;

    struct MoveResult
    {
        bool moved = false;
        QString destination;
        QString error; // the reason, when not moved
    };

    // What moves with the bundle: the private libraries of a program file, which lie beside it
    // in the copy.
    static QStringList companionsOf(const QString &bundlePath);
    // Copies the bundle and its companions into ~/Applications under staging names, and only
    // once every copy is complete moves older copies there to the Trash and puts the new ones in
    // their place; then the bundle and its companions at their old place go to the Trash (a
    // failure there is only logged). A failed copy leaves everything as it was, without a
    // partial copy.
    static MoveResult moveToApplications(const QString &bundlePath, const CopyStep &copy = copyItem);
    // Copies a file (keeping its permissions) or a folder with everything in it.
    static bool copyItem(const QString &from, const QString &to, QString *error);

    // The shell and its arguments that wait for process `pid` to end, then start `destination`
    // with `arguments`; nothing of them passes through the shell's parsing.
    static QStringList relaunchArguments(qint64 pid, const QString &destination, const QStringList &arguments);
    // Starts that script for this process and its launch arguments; returns at once. False when
    // it could not be started.
    static bool relaunchFrom(const QString &destination);
};
