#include "notch/FullScreenPause.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A folder many programs share (the home folder, a folder on PATH, a top-level folder) is no
// app's own folder, even when some entry runs there.
bool isSharedFolder(const QString &folder)
{
    if (folder.count(QLatin1Char('/')) < 2 || folder == QDir::cleanPath(homeDir()))
        return true;
    for (const QString &dir : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::cleanPath(dir) == folder)
            return true;
    }
    return false;
}

} // namespace

FullScreenPause::FullScreenPause(WindowManagerState &windows, EntryReader entries, qint64 ownPid)
    : m_windows(windows)
    , m_entries(std::move(entries))
    , m_ownPid(ownPid)
{
}

qint64 FullScreenPause::currentPid()
{
    return QCoreApplication::applicationPid();
}

bool FullScreenPause::pausedOverFullScreen(bool pausesForGames, bool pausesOverFullScreen,
                                           const QRectF &screenFrame)
{
    if (!pausesForGames && !pausesOverFullScreen)
        return false;
    const auto front = m_windows.frontApplication();
    if (!front)
        return false;
    // This app in front, even full screen, never pauses its own notch.
    if (front->pid && *front->pid == m_ownPid)
        return false;
    if (pausesForGames && isGame(*front))
        return true;
    if (pausesOverFullScreen) {
        const auto windows = m_windows.shownWindows();
        if (!windows)
            return false;
        for (const ShownWindow &window : *windows) {
            if (coversScreen(window, *front, screenFrame))
                return true;
        }
    }
    return false;
}

bool FullScreenPause::coversScreen(const ShownWindow &window, const FrontApplication &front,
                                   const QRectF &screenFrame)
{
    const bool owned = window.isActive || (window.pid && front.pid && *window.pid == *front.pid);
    if (!owned || !window.isOrdinary || !window.bounds)
        return false;
    const QRectF &bounds = *window.bounds;
    if (bounds.width() >= screenFrame.width() - 1 && bounds.height() >= screenFrame.height() - 1)
        return true;
    return window.isFullScreen && screenFrame.contains(bounds.center());
}

bool FullScreenPause::isGameCategory(const QString &category)
{
    return category.endsWith(QLatin1String("Game"));
}

bool FullScreenPause::isGame(const FrontApplication &app)
{
    const QString executable = app.executable;
    if (executable.isEmpty())
        return false;
    const auto known = m_games.constFind(executable);
    if (known != m_games.constEnd())
        return *known;
    const bool game = worksOutGame(app, executable);
    m_games.insert(executable, game);
    return game;
}

bool FullScreenPause::worksOutGame(const FrontApplication &app, const QString &executable)
{
    if (executable.toLower().contains(QLatin1String("/steamapps/")))
        return true;

    const QList<DesktopEntry> entries = m_entries ? m_entries() : QList<DesktopEntry>();
    const auto declaresGame = [](const DesktopEntry &entry) {
        return std::any_of(entry.categories.cbegin(), entry.categories.cend(), isGameCategory);
    };

    // The app's own entry: the one that runs this executable, or the one naming its window class.
    for (const DesktopEntry &entry : entries) {
        const bool own = entry.programs.contains(executable)
            || (!entry.startupWMClass.isEmpty()
                && (entry.startupWMClass == app.wmClass || entry.startupWMClass == app.wmInstance))
            || (!app.wmClass.isEmpty()
                && entry.id.compare(app.wmClass + QStringLiteral(".desktop"), Qt::CaseInsensitive) == 0);
        if (own && declaresGame(entry))
            return true;
    }

    // A helper or launcher inside a game's own folder (the folder its entry runs in) counts as
    // the game: walk outwards through the folders that hold the executable.
    QString folder = QFileInfo(executable).absolutePath();
    while (!folder.isEmpty() && folder != QLatin1String("/")) {
        for (const DesktopEntry &entry : entries) {
            if (entry.workingDirectory == folder && !isSharedFolder(folder) && declaresGame(entry))
                return true;
        }
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return false;
}
