/*
 * Covers each screen with a window while a break runs and fades the covers out when it ends. The
 * timer's date signals lead to a queued track(), which picks show() or hide() from isOnBreak().
 * Escape and the break screen's callback finish the break on the timer instead of calling hide()
 * themselves. m_windows holds the covers in use and doubles as the mark that a break is shown,
 * while m_leaving holds those fading out.
 */
#include "ui/planner/timers/BreakOverlay.h"

#include "ui/planner/timers/BreakScreen.h"
#include "planner/timers/BreakTimer.h"
#include "ui/controls/CoverWindow.h"
#include "platform/WindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

BreakOverlay::BreakOverlay(BreakTimer &breaks, std::unique_ptr<WindowFocus> focus, QObject *parent)
    : QObject(parent)
    , m_breaks(breaks)
    , m_focus(focus ? std::move(focus) : makeSystemWindowFocus())
{
    // Every change of the break's dates is looked at again once the change is done.
    auto queueTrack = [this] {
        // If both dates change in one go, the second signal stops here and a single track() sees
        // both new values.
        if (m_trackQueued)
            return;
        m_trackQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before track(), so a change made during it queues another look.
            m_trackQueued = false;
            track();
        }, Qt::QueuedConnection);
    };
    connect(&m_breaks, &BreakTimer::startedAtChanged, this, queueTrack);
    connect(&m_breaks, &BreakTimer::endsAtChanged, this, queueTrack);
    track();
}

BreakOverlay::~BreakOverlay()
{
    restoreCursor();
    for (const auto &window : std::as_const(m_windows))
        delete window.data();
    // The timer that would delete these dies with this object, so covers still fading are deleted
    // here.
    for (const auto &window : std::as_const(m_leaving))
        delete window.data();
}

const QStringList &BreakOverlay::prompts()
{
    static const QStringList list{
        QStringLiteral("Look at something far away."),
        QStringLiteral("Let your shoulders drop."),
        QStringLiteral("Blink slowly a few times."),
        QStringLiteral("Breathe out longer than you breathe in."),
        QStringLiteral("Stand up and stretch for a moment."),
        QStringLiteral("Let the last thing you did settle."),
        QStringLiteral("Unclench your jaw. Soften your eyes."),
    };
    return list;
}

QList<CoverWindow *> BreakOverlay::windows() const
{
    QList<CoverWindow *> out;
    for (const auto &window : m_windows) {
        if (window)
            out.append(window.data());
    }
    return out;
}

void BreakOverlay::track()
{
    if (m_breaks.isOnBreak())
        show();
    else
        hide();
}

void BreakOverlay::show()
{
    // A date change during a shown break ends here: the covers keep the start and end they were
    // made with.
    if (!m_windows.isEmpty())
        return;
    const auto start = m_breaks.startedAt();
    const auto end = m_breaks.endsAt();
    if (!start || !end)
        return;
    // Asked before a cover is activated, or the answer could be a cover itself.
    m_previousWindow = m_focus->focusedWindow();
    m_prompt = prompts().at(int(QRandomGenerator::global()->bounded(prompts().size())));

    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        auto *window = new CoverWindow(screen->geometry(), screen);
        window->setObjectName(QStringLiteral("breakCover"));
        window->onEscape = [this] { endBreak(); };
        window->setContent(new BreakScreen(*start, *end, m_prompt, [this] { endBreak(); }));
        window->setWindowOpacity(0);
        window->cover();
        m_windows.append(window);
    }
    if (m_windows.isEmpty())
        return;

    CoverWindow *first = m_windows.first();
    first->activateWindow();
    first->setFocus(Qt::ActiveWindowFocusReason);
    hideCursor();

    m_fadeIn = fadeCoverWindows(m_windows, 0.0, 1.0, fadeInMs, this);
}

void BreakOverlay::hide()
{
    if (m_windows.isEmpty())
        return;
    // Emptied first, so a break that starts during the fade gets covers of its own.
    const QList<QPointer<CoverWindow>> taken = std::exchange(m_windows, {});
    if (m_fadeIn)
        m_fadeIn->stop();
    restoreCursor();
    m_leaving += taken;

    // A break ended with the fade-in at 0.4 fades from 0.4 to 0, without a jump to full.
    double from = 1;
    for (const auto &window : taken) {
        if (window)
            from = window->windowOpacity();
    }
    fadeCoverWindows(taken, from, 0.0, fadeOutMs, this);

    QTimer::singleShot(orderOutMs, this, [this, taken] {
        for (const auto &window : taken) {
            if (!window)
                continue;
            window->hide();
            window->setContent(nullptr);
            m_leaving.removeAll(window);
            window->deleteLater();
        }
    });

    // Not waiting for the fade: the window that was in front gets the focus back now.
    if (m_previousWindow) {
        m_focus->activate(*m_previousWindow);
        m_previousWindow.reset();
    }
}

void BreakOverlay::endBreak()
{
    m_breaks.finish();
}

void BreakOverlay::hideCursor()
{
    if (m_cursorHidden || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_cursorHidden = true;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    qApp->installEventFilter(this);
}

void BreakOverlay::restoreCursor()
{
    // Several mouse moves can queue this before the first call runs; the flag lets one call alone
    // pop the override cursor.
    if (!m_cursorHidden)
        return;
    m_cursorHidden = false;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

// The restore is queued because it removes this very filter, which is still handling the event.
bool BreakOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The cursor stays hidden until the mouse moves.
    if (m_cursorHidden && event->type() == QEvent::MouseMove)
        QMetaObject::invokeMethod(this, &BreakOverlay::restoreCursor, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
