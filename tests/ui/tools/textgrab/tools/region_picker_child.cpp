// On the X display of $DISPLAY: opens the region picker over a screen painted with a grey
// square and then, through XTest, either drags from (100, 100) to (300, 200) ("drag") or presses
// Escape ("escape"); prints "saved <width>x<height> <grey>" or "cancelled".
#include "ui/tools/textgrab/RegionPicker.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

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
    QTimer::singleShot(500, [&] {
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
        QTimer::singleShot(500, [&] {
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
    });
    QTimer::singleShot(10000, &app, [&] { app.exit(3); });
    return app.exec();
}
