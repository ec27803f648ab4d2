#pragma once

#include "platform/DesktopEntries.h"
#include "platform/WindowManagerState.h"

#include <QHash>
#include <QRectF>
#include <QString>

#include <functional>

// Whether hover opening of the notch is paused now: a game in front, or the app in front covering
// the notch's screen. Asked only when an opening is about to happen. Main thread only.
class FullScreenPause final
{
public:
    using EntryReader = std::function<QList<DesktopEntry>()>;

    // `windows` must outlive this object; `entries` reads the installed apps' desktop entries.
    explicit FullScreenPause(WindowManagerState &windows, EntryReader entries = readDesktopEntries,
                             qint64 ownPid = currentPid());

    // `screenFrame` is the frame of the screen the notch is on.
    bool pausedOverFullScreen(bool pausesForGames, bool pausesOverFullScreen, const QRectF &screenFrame);

    // Worked out once per executable for the life of this object (the app keeps one), so a
    // later change of an app's desktop entry counts from the next launch on.
    bool isGame(const FrontApplication &app);

    // The window belongs to the front application, is an ordinary window, and covers the screen:
    // at least its size less one point each way (wherever it stands), or in the full-screen state
    // on that screen.
    static bool coversScreen(const ShownWindow &window, const FrontApplication &front,
                             const QRectF &screenFrame);

    // A category of a game: the desktop menu's "Game" and its kinds ("PuzzleGame", "ActionGame").
    static bool isGameCategory(const QString &category);

private:
    static qint64 currentPid();
    bool worksOutGame(const FrontApplication &app, const QString &executable);

    WindowManagerState &m_windows;
    EntryReader m_entries;
    qint64 m_ownPid;
    QHash<QString, bool> m_games;
};
