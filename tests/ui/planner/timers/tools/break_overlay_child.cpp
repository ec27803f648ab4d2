// Runs a break overlay on a real X display for the overlay test: starts a break, reports its
// cover windows on standard output and waits for the break to be ended (by the test's Escape).
//   shown <windows> <first window id>
//   idle <seconds or unknown>
//   finished
//   closed <windows still open>
// Exits 0 once the windows are gone, 2 when no Escape came in time.

#include "ui/planner/timers/BreakOverlay.h"
#include "planner/timers/BreakTimer.h"
#include "ui/controls/CoverWindow.h"
#include "platform/IdleTime.h"

#include <QApplication>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    auto say = [&out](const QString &line) {
        out << line << '\n';
        out.flush();
    };

    BreakTimer breaks;
    BreakOverlay overlay(breaks);
    breaks.start(5);

    QList<QPointer<CoverWindow>> windows;
    bool reported = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (reported || overlay.windows().isEmpty())
            return;
        CoverWindow *first = overlay.windows().first();
        if (!first->isActiveWindow())
            return;
        reported = true;
        for (CoverWindow *window : overlay.windows())
            windows.append(window);
        say(QStringLiteral("shown %1 %2").arg(windows.size()).arg(first->winId()));
        const auto idle = makeSystemIdleTime()->secondsSinceLastInput();
        say(QStringLiteral("idle ") + (idle ? QString::number(*idle) : QStringLiteral("unknown")));
    });
    poll.start();

    QObject::connect(&breaks, &BreakTimer::endsAtChanged, &app, [&] {
        if (breaks.isOnBreak())
            return;
        say(QStringLiteral("finished"));
        QTimer::singleShot(BreakOverlay::orderOutMs + 400, &app, [&] {
            int open = 0;
            for (const auto &window : std::as_const(windows))
                open += !window.isNull();
            say(QStringLiteral("closed %1").arg(open));
            app.exit(0);
        });
    });
    QTimer::singleShot(20000, &app, [&] {
        say(QStringLiteral("timeout"));
        app.exit(2);
    });
    return app.exec();
}
