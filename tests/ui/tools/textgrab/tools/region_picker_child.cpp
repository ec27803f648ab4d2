// On the X display of $DISPLAY: opens the region picker over a screen painted with a grey
// square and then, through XTest, either drags from (100, 100) to (300, 200) ("drag") or presses
// Escape ("escape"); prints "saved <width>x<height> <grey>" or "cancelled".
#include "ui/tools/textgrab/RegionPicker.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    // Something to read back: a grey square under the drag.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    backdrop.setGeometry(100, 100, 200, 100);
    backdrop.setStyleSheet(QStringLiteral("background: #808080;"));
    backdrop.show();

    RegionPicker picker;
    // The grey at the middle of the square, as the X server shows it now.
    const auto shownGrey = [] {
        const QImage pixel = QGuiApplication::primaryScreen()->grabWindow(0, 200, 150, 1, 1).toImage();
        return pixel.isNull() ? -1 : qGray(pixel.pixel(0, 0));
    };
    // Each step waits for what it needs on the screen, however long a loaded machine takes: the
    // picker freezes the square only once it shows, and the hands move only once the dimmed
    // picture covers it (the overlay is up and takes the pointer and keys).
    QTimer poll;
    bool picking = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!picking) {
            if (std::abs(shownGrey() - 128) > 2)
                return;
            picking = true;
            picker.pick(path, [&](bool saved) {
                if (saved) {
                    const QImage image(path);
                    std::printf("saved %dx%d %d\n", image.width(), image.height(), qGray(image.pixel(image.width() / 2, image.height() / 2)));
                } else {
                    std::printf("cancelled\n");
                }
                std::fflush(stdout);
                app.quit();
            });
            return;
        }
        if (shownGrey() >= 120)
            return;
        poll.stop();
        Display *display = XOpenDisplay(nullptr);
        if (mode == QLatin1String("drag")) {
            XTestFakeMotionEvent(display, -1, 100, 100, 0);
            XTestFakeButtonEvent(display, 1, True, 0);
            XTestFakeMotionEvent(display, -1, 200, 150, 20);
            XTestFakeMotionEvent(display, -1, 300, 200, 20);
            XTestFakeButtonEvent(display, 1, False, 20);
        } else {
            const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
            XTestFakeKeyEvent(display, escape, True, 0);
            XTestFakeKeyEvent(display, escape, False, 0);
        }
        XSync(display, False);
        XCloseDisplay(display);
    });
    poll.start(50);
    QTimer::singleShot(30000, &app, [&] { app.exit(3); });
    return app.exec();
}
