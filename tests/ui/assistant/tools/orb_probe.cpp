// The Assistant's orbs on a real X server, as the panel and the closed notch host them, reporting
// one line each: whether the orb surface's library (or Qt's OpenGL widgets) is mapped after an
// orb that draws once shown was made ("made"), once it showed and drew ("shown"), whether the
// orbs draw on the GPU ("gl"), the frames each drew, the screen rectangle of the Assistant orb and
// of the closed-notch orb ("assistant", "closed": x y width height) and whether the resting orb
// holds a living sphere ("resting").
#include "ui/assistant/SpaceSphere.h"
#include "ui/planner/timers/RestingOrb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPalette>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString surfaceMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QByteArray text = maps.readAll();
    return text.contains("libombrel-orb.so") || text.contains("libQt6OpenGLWidgets") ? QStringLiteral("mapped")
                                                                                    : QStringLiteral("unmapped");
}

QString box(const QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(QPoint());
    return QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

// A dark window, as the panel is, at `x`, 0.
QWidget *host(int x, int side)
{
    auto *window = new QWidget;
    window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(x, 0, side, side);
    return window;
}

void settle(int ms, const std::function<bool()> &done = {})
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done())) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The closed notch's orb: made with its window on screen, drawn only once it shows.
    QWidget *notch = host(0, 60);
    notch->show();
    auto *closed = new SpaceSphere(true, notch, SpaceSphere::SurfaceTime::whenShown);
    closed->setGeometry(12, 12, 35, 35);
    closed->hide();
    settle(300);
    say(QStringLiteral("made ") + surfaceMapped());

    // The Assistant's orb in the open panel, made before its window shows.
    QWidget *panel = host(100, 120);
    auto *assistant = new SpaceSphere(true, panel);
    assistant->setGeometry(12, 12, 96, 96);
    panel->show();
    closed->show();
    // On the GPU until both drew (a loaded machine's software GL may be slow); the glyph paints at once.
    settle(assistant->usesOpenGL() ? 15000 : 1500,
           [&] { return closed->framesDrawn() > 0 && assistant->framesDrawn() > 0; });
    say(QStringLiteral("shown ") + surfaceMapped());
    say(QStringLiteral("gl %1 %2")
            .arg(QLatin1String(closed->usesOpenGL() ? "yes" : "no"), QLatin1String(assistant->usesOpenGL() ? "yes" : "no")));
    say(QStringLiteral("frames %1 %2").arg(closed->framesDrawn()).arg(assistant->framesDrawn()));
    say(QStringLiteral("assistant ") + box(assistant));
    say(QStringLiteral("closed ") + box(closed));

    RestingOrb resting;
    say(QStringLiteral("resting ") + QLatin1String(resting.findChild<SpaceSphere *>() ? "sphere" : "glyph"));
    // The test reads the screen, then ends this.
    return app.exec();
}
