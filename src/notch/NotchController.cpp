/*
 * Opens, closes and places the notch, keeping the window in step with the model. Pointer, press
 * and menu events go to the hover tracker, which calls back into hoverOpen and collapse; other
 * requests reach expand and collapse through the model's hooks, drags and the Escape key. The
 * expanded flag in the model's interface state is the one record of open or closed, and most
 * methods test it first. Model and screen signals lead to refreshHoverArea, trackContentHeight or
 * screensChanged, which work the wanted state out again from scratch.
 */
#include "notch/NotchController.h"

#include "assistant/AgentChat.h"

#include "app/AppModel.h"
#include "tools/tray/DragSourceDelegate.h"
#include "notch/FullScreenPause.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/WindowManagerState.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

} // namespace

// Of these services, `screens` and `current` are called without a check and must be set. The
// others may be left empty, which counts as the answer no.
NotchController::Services NotchController::Services::system()
{
    Services services;
    services.screens = [] { return systemScreens(); };
    services.current = [](std::optional<quint32> id) { return NotchGeometry::current(id); };
    // The window manager's state is asked only when an opening is about to happen.
    std::shared_ptr<WindowManagerState> windows = makeSystemWindowManagerState();
    // FullScreenPause keeps only a reference to the window state, so the lambda below has to hold
    // both shared pointers. Sharing one object across calls also keeps its remembered answers
    // about games.
    auto pause = std::make_shared<FullScreenPause>(*windows);
    services.hoverPaused = [windows, pause](bool games, bool fullScreen, const QRectF &screen) {
        return pause->pausedOverFullScreen(games, fullScreen, screen);
    };
    services.trayDragInProgress = [] { return DragSourceDelegate::shared().isDragging(); };
    // The chats report these once they exist.
    services.chatHasMessages = [] { return false; };
    services.chatManagingTeam = [] { return false; };
    return services;
}

// The tracker's callbacks are matched to the Host fields by position. Several have the same
// signature, so two swapped entries would still compile; keep them in the order of the struct.
NotchController::NotchController(AppModel &model, NotchWindow &window, Services services, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_window(window)
    , m_services(std::move(services))
    , m_tracker(HoverTracker::Host{
          [this] { return m_model.interfaceState().isExpanded(); },
          [this] { return isHeld(); },
          [this] { return panelFrame(); },
          [this](const QPointF &p) { return m_model.geometry().inHotZone(p); },
          [this] { return m_model.closedNotch().closedHoverRect(); },
          [this] { return m_model.closedNotch().closedSideRect(); },
          [this] {
              // Both settings are read at each question, so a change counts from the next opening
              // on.
              return m_services.hoverPaused
                  && m_services.hoverPaused(m_model.look().isOn(Look::pausesForGames), m_model.look().isOn(Look::pausesOverFullScreen),
                                            m_model.geometry().screenFrame);
          },
          [this] { return m_window.pointer(); },
          [this](bool onSide) { hoverOpen(onSide); },
          [this] { collapse(); },
      })
{
    // Set before anything can try to close the notch, because isHeld() relies on it.
    m_forcedOpen = LaunchHooks::forceExpanded();

    m_window.setPanelFrame(panelFrame());
    m_window.setTakesPointer(false);
    refreshHoverArea();

    // The hooks live in the model, not here. The guarded pointer turns a copy that is called after
    // this object is gone into a call that does nothing.
    QPointer<NotchController> self(this);
    m_model.openNotch = [self] {
        if (self)
            self->expand(std::nullopt, false);
    };
    m_model.closeNotch = [self] {
        if (self)
            self->collapse();
    };
    m_model.placeNotch = [self] {
        if (!self)
            return;
        if (const auto geometry = self->m_services.current(self->m_model.geometry().displayID))
            self->place(*geometry);
    };

    // The hover rectangle follows the closed notch's look; the panel height follows the chats.
    // The orb beside the notch and the agents' marks widen it.
    for (auto signal : {&AppModel::geometryChanged, &AppModel::featuresChanged, &AppModel::assistantBusyChanged,
                        &AppModel::agentsActivityChanged})
        connect(&m_model, signal, this, &NotchController::refreshHoverArea);
    connect(&m_model.interfaceState(), &InterfaceState::edgeLingeringChanged, this, &NotchController::refreshHoverArea);
    for (auto signal : {&Notices::toastChanged, &Notices::alertsChanged})
        connect(&m_model.notices(), signal, this, &NotchController::refreshHoverArea);
    // A toast matters twice: it can change the hover area and, while the notch is open, the
    // panel's height.
    connect(&m_model.notices(), &Notices::toastChanged, this, &NotchController::trackContentHeight);
    m_model.look().onChange({Look::edgeHidden, Look::showsMediaWave, Look::showsIslandNames}, this,
                            &NotchController::refreshHoverArea);
    connect(&m_model.roots().timers().list(), &StoredListSignals::itemsChanged, this,
            &NotchController::refreshHoverArea);
    for (auto signal : {&AppModel::geometryChanged, &AppModel::featuresChanged, &AppModel::homeBlocksChanged})
        connect(&m_model, signal, this, &NotchController::trackContentHeight);
    for (auto signal : {&InterfaceState::isExpandedChanged, &InterfaceState::isSettingUpChanged, &InterfaceState::tabChanged})
        connect(&m_model.interfaceState(), signal, this, &NotchController::trackContentHeight);
    connect(&m_model.tabArrangement(), &TabArrangement::changed, this, &NotchController::trackContentHeight);
    for (AgentChat *chat : {&m_model.chat(), &m_model.helper()})
        for (auto signal : {&AgentChat::conversationsChanged, &AgentChat::providerChanged, &AgentChat::teamChatsChanged})
            connect(chat, signal, this, &NotchController::trackContentHeight);

    if (qGuiApp) {
        // Captured by value in the screenAdded handler below, since that handler runs long after
        // this constructor has returned. Qt drops a screen's connections when the screen object is
        // destroyed.
        const auto watch = [this](QScreen *screen) {
            connect(screen, &QScreen::geometryChanged, this, &NotchController::screensChanged);
            connect(screen, &QScreen::availableGeometryChanged, this, &NotchController::screensChanged);
        };
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
            watch(screen);
            screensChanged();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchController::screensChanged);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &NotchController::screensChanged);
    }

    // Comes last because it may open the notch at once, and the signals that follow an opening
    // must be connected by then.
    applyTestSwitches();
}

// Clears the hooks through the model reference, so the model must outlive the controller.
NotchController::~NotchController()
{
    m_model.openNotch = nullptr;
    m_model.closeNotch = nullptr;
    m_model.placeNotch = nullptr;
}

void NotchController::applyTestSwitches()
{
    const auto tabFromSwitch = [this] {
        if (const auto raw = LaunchHooks::tab()) {
            if (const auto tab = NotchTab::fromRawValue(raw->trimmed()))
                m_model.interfaceState().setTab(*tab);
        }
    };

    if (const auto count = LaunchHooks::cycleTest(); count && *count >= 1) {
        tabFromSwitch();
        // Capped before narrowing to int: a count of 250000 runs 100000 cycles.
        const int n = static_cast<int>(std::min<qint64>(*count, 100000));
        m_cycle.start(cycleStartDelayMs, [this, n] { runCycleTest(n); });
    }

    if (m_forcedOpen) {
        // Picked before the tab is set, so its page is built as the person's pick.
        if (LaunchHooks::mirrorStarts()) {
            if (const auto raw = LaunchHooks::tab())
                m_model.interfaceState().setPickedTab(NotchTab::fromRawValue(raw->trimmed()));
        }
        tabFromSwitch();
        expand(std::nullopt, false);
        // Opening forgets the pick; it stays the pick here.
        if (LaunchHooks::mirrorStarts())
            m_model.interfaceState().setPickedTab(m_model.interfaceState().tab());
        if (LaunchHooks::keyWindow())
            m_window.makeKey();
    }
}

QRectF NotchController::panelFrame() const
{
    return m_model.geometry().panelFrame(m_model.interfaceState().windowExtra());
}

// While this is true collapse() returns early, whoever asks: the tracker, the model's hook, Escape
// or a move to another edge.
bool NotchController::isHeld() const
{
    return m_forcedOpen || m_model.interfaceState().isSettingUp() || (m_services.chatManagingTeam && m_services.chatManagingTeam());
}

// Picks the tab first, even when the notch is already open, so a second call can switch tabs.
// `holdUntilVisited` goes to the tracker, which then keeps the notch open until the pointer has
// been inside once.
void NotchController::expand(std::optional<NotchTab> tab, bool holdUntilVisited)
{
    m_tracker.cancelOpening();
    m_tracker.cancelClosing();
    // With no tab asked for, a waiting approval of either chat picks the assistant or the agents
    // tab, else playing music the media tab.
    if (tab) {
        m_model.interfaceState().setTab(*tab);
    } else {
        const QList<NotchTab> shown = m_model.shownTabs();
        if (m_model.helper().state().approval() && shown.contains(NotchTab::assistant))
            m_model.interfaceState().setTab(NotchTab::assistant);
        else if (m_model.chat().state().approval() && shown.contains(NotchTab::agents))
            m_model.interfaceState().setTab(NotchTab::agents);
        else
            m_model.showMediaIfPlaying();
    }

    // Already open: only the tab and the hold can change, and openChanged is not sent again.
    if (m_model.interfaceState().isExpanded()) {
        m_tracker.opened(holdUntilVisited);
        return;
    }
    m_model.roots().tray().refresh();
    m_window.setHoverArea(std::nullopt);
    m_window.setTakesPointer(true);
    // The tracker is told after this change, not before: expanding can make the panel taller
    // through trackContentHeight, and opened() tests the pointer against the panel's frame.
    m_model.interfaceState().setIsExpanded(true);
    m_tracker.opened(holdUntilVisited);
    Q_EMIT openChanged(true);
}

// Does nothing when the notch is closed or held, apart from dropping a pending close. Otherwise it
// settles the tracker, focus, drop mark and data before the state flips, and listeners hear of it
// last.
void NotchController::collapse()
{
    m_tracker.cancelClosing();
    if (!m_model.interfaceState().isExpanded() || isHeld())
        return;
    m_tracker.closed();
    m_window.setTakesPointer(false);
    // A drag that started in the tray keeps the key focus where it is.
    if (m_window.isKey() && !(m_services.trayDragInProgress && m_services.trayDragInProgress()))
        m_window.giveUpKey();
    if (m_model.interfaceState().isDropTargeted())
        m_model.interfaceState().setIsDropTargeted(false);
    // The draft is committed before saveAll, so that the save comes after it. There may be no
    // current workspace.
    if (WorkspaceData *space = m_model.currentSpace())
        space->todos().commitDraft();
    m_model.saveAll();
    m_model.interfaceState().setIsExpanded(false);
    // Has to follow the state change, since refreshHoverArea hands the window no area while the
    // notch is expanded.
    refreshHoverArea();
    Q_EMIT openChanged(false);
}

// Takes on a new geometry, or returns at once when nothing changed, so repeated screen signals
// cost little.
void NotchController::place(const NotchGeometry &geometry)
{
    if (geometry == m_model.geometry())
        return;
    // Closes while the old geometry still applies. A held notch refuses and is moved while open.
    if (m_model.interfaceState().isExpanded() && geometry.edge != m_model.geometry().edge)
        collapse();
    m_model.setGeometry(geometry);
    // panelFrame() reads the model's geometry, so this must come after setGeometry.
    m_window.setPanelFrame(panelFrame());
    refreshHoverArea();
}

void NotchController::hoverOpen(bool onSide)
{
    std::optional<NotchTab> tab;
    // Without a shown assistant tab the orb opens the notch like any other hover, and expand picks
    // the tab.
    if (onSide && m_model.shownTabs().contains(NotchTab::assistant))
        tab = NotchTab::assistant;
    expand(tab, false);
}

void NotchController::pointerMoved(const QPointF &point)
{
    m_tracker.pointerMoved(point);
}

void NotchController::leftButtonPressed(const QPointF &point)
{
    // The tracker goes first because it may close the notch right away, when it was held for a
    // visit and the press fell outside. followMouseScreen then finds it closed, and the same press
    // can move it to the pressed screen. An ordinary press outside only starts the closing delay,
    // so the notch stays on its screen.
    m_tracker.leftButtonPressed(point);
    followMouseScreen(point);
}

// Returns true whenever the notch was open and no chat was managing its team, even if collapse()
// then leaves it open because it is forced open or setting up.
bool NotchController::escapePressed()
{
    if (!m_model.interfaceState().isExpanded() || (m_services.chatManagingTeam && m_services.chatManagingTeam()))
        return false;
    collapse();
    return true;
}

void NotchController::menuBegan()
{
    m_tracker.menuBegan();
}

void NotchController::menuEnded()
{
    m_tracker.menuEnded();
}

// Opens the tray at once, without the tracker's resting delay. The pause is asked last because it
// may query the window manager, while the tests before it are cheap.
void NotchController::dragEntered()
{
    if (m_model.interfaceState().isExpanded())
        return;
    // An item being dragged out of the tray must not open the notch again as it passes over.
    if (m_services.trayDragInProgress && m_services.trayDragInProgress())
        return;
    if (!m_model.features().contains(Feature::tray))
        return;
    if (m_services.hoverPaused
        && m_services.hoverPaused(m_model.look().isOn(Look::pausesForGames), m_model.look().isOn(Look::pausesOverFullScreen),
                                  m_model.geometry().screenFrame))
        return;
    expand(NotchTab::tray, false);
}

void NotchController::screensChanged()
{
    // When no geometry comes back, the notch stays where it is.
    if (const auto geometry = m_services.current(m_model.geometry().displayID))
        place(*geometry);
}

// Moves the closed notch to the screen under `point`. With a single screen, a point on no screen
// or a screen without a display ID, it stays put.
void NotchController::followMouseScreen(const QPointF &point)
{
    if (m_model.interfaceState().isExpanded())
        return;
    const ScreenList list = m_services.screens();
    if (list.screens.size() < 2)
        return;
    const auto index = screenAt(list, point);
    if (!index)
        return;
    const ScreenInfo &screen = list.screens.at(*index);
    if (screen.displayID && screen.displayID != m_model.geometry().displayID)
        place(NotchGeometry::forScreen(screen));
}

void NotchController::refreshHoverArea()
{
    if (m_model.interfaceState().isExpanded())
        m_window.setHoverArea(std::nullopt);
    else
        m_window.setHoverArea(m_tracker.hoverArea());
}

// Both extras can apply together: an open notch away from an edge, with chat messages and a toast,
// wants chatExtra + toastExtra. Closed, a toast adds nothing.
double NotchController::desiredExtra() const
{
    double extra = m_services.chatHasMessages && m_services.chatHasMessages() ? chatExtra : 0;
    // At an edge the panel keeps its height; the edge panel makes room inside.
    if (m_model.interfaceState().isExpanded() && !m_model.geometry().edge && m_model.notices().toast())
        extra += toastExtra;
    return extra;
}

// Grows at once but shrinks after a delay. If a toast goes and another arrives before the delay
// ends, the wanted height equals the current one again, and the pending shrink is cancelled.
void NotchController::trackContentHeight()
{
    const double desired = desiredExtra();
    // setExtra stores what desiredExtra() returned, built from the same constants, so an exact
    // comparison of doubles is enough here.
    if (desired == m_model.interfaceState().windowExtra()) {
        m_shrink.cancel();
        return;
    }
    if (desired > m_model.interfaceState().windowExtra()) {
        m_shrink.cancel();
        setExtra(desired);
        return;
    }
    // The panel shrinks only once the content has had time to shrink, and only if nothing
    // asked for the height again meanwhile.
    m_shrink.start(shrinkDelayMs, [this, desired] {
        if (desiredExtra() == desired)
            setExtra(desired);
    });
}

void NotchController::setExtra(double extra)
{
    // Stored first, because panelFrame() on the next line reads it back.
    m_model.interfaceState().setWindowExtra(extra);
    m_window.setPanelFrame(panelFrame());
}

// Each step starts the next through the timer, so the stack does not grow with the count. With 2
// it opens, closes, opens, closes and then logs, four step delays after the first opening.
void NotchController::runCycleTest(int remaining)
{
    if (remaining < 1) {
        logLine(QStringLiteral("cycle test done"));
        return;
    }
    expand(std::nullopt, false);
    m_cycle.start(cycleStepMs, [this, remaining] {
        collapse();
        m_cycle.start(cycleStepMs, [this, remaining] { runCycleTest(remaining - 1); });
    });
}
