#pragma once

// Include this after every Qt header: Xlib's macros (None, Bool, KeyPress…) break Qt's.

#include "platform/Defaults.h"

#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

#include "ScreenGrab.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

// The whole app started as the person starts it, on an X server and a session bus of the test's
// own, with its own home, settings and data folder; the test reads its windows through `m_x`.
class AppOnDisplayTest : public DataFolderTest
{
protected:
    // The settings suite test processes write to; an app started with it reads what the test
    // wrote (Defaults::suite() here), such as "onboardingDone".
    static QStringList testSettingsArguments() { return {"-NotchDefaultsSuite", "OmbrelTests"}; }

    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(m_display.isRunning()) << m_display.error().toStdString();
        m_bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(m_bus->isRunning()) << m_bus->error().toStdString();
        m_x = XOpenDisplay(m_display.display().toLocal8Bit().constData());
        ASSERT_NE(m_x, nullptr);
        m_previousHandler = XSetErrorHandler(ignoreXError);
    }

    void TearDown() override
    {
        stop(m_app);
        stop(m_windowManager);
        if (m_x)
            XCloseDisplay(m_x);
        m_x = nullptr;
        XSetErrorHandler(m_previousHandler);
        m_bus.reset();
        DataFolderTest::TearDown();
    }

    void startApp(const QStringList &arguments, QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels,
                  const QString &program = ombrelExecutable())
    {
        m_app.setEnvironment(appEnvironment(homeDir(), m_display.display(), m_bus->address()));
        m_app.setProcessChannelMode(channels);
        m_app.start(program, QStringList{"-NotchDataDir", dataDir()} + arguments);
        ASSERT_TRUE(m_app.waitForStarted(10000));
    }

    // Asks a process to end, then kills it if it won't.
    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Polls `condition` while the app runs; false once it has ended.
    bool waitFor(const std::function<bool()> &condition, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (m_app.state() != QProcess::Running)
                return false;
            if (condition())
                return true;
            QThread::msleep(25);
        }
        return condition();
    }

    // The shared objects the app has mapped whose file names match `names`, each once.
    QStringList mappedLibraries(const QString &names) const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_app.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        const QRegularExpression library(QStringLiteral("/[^ ]*(%1)[^ /]*\\.so[^ ]*$").arg(names),
                                         QRegularExpression::MultilineOption);
        QStringList found;
        for (auto it = library.globalMatch(QString::fromUtf8(maps.readAll())); it.hasNext();) {
            const QString path = it.next().captured(0);
            if (!found.contains(path))
                found.append(path);
        }
        return found;
    }

    QList<Window> topLevelWindows() const
    {
        QList<Window> windows;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count))
            return windows;
        for (unsigned int i = 0; i < count; ++i)
            windows.append(children[i]);
        if (children)
            XFree(children);
        return windows;
    }

    // The window's title: _NET_WM_NAME, else WM_NAME.
    QString nameOf(Window w) const
    {
        const Atom utf8 = XInternAtom(m_x, "UTF8_STRING", False);
        const Atom netName = XInternAtom(m_x, "_NET_WM_NAME", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        QString name;
        if (XGetWindowProperty(m_x, w, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success
            && data) {
            name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
            XFree(data);
        }
        if (name.isEmpty()) {
            char *plain = nullptr;
            if (XFetchName(m_x, w, &plain) && plain) {
                name = QString::fromLocal8Bit(plain);
                XFree(plain);
            }
        }
        return name;
    }

    bool isViewable(Window w) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_x, w, &attributes) && attributes.map_state == IsViewable;
    }

    // The shown top-level window of that title; 0 when none shows.
    Window viewableWindowNamed(const QString &title) const
    {
        for (const Window w : topLevelWindows())
            if (nameOf(w) == title && isViewable(w))
                return w;
        return 0;
    }

    // The window of that title at any depth below `parent` (a window manager frames windows, and
    // the root when 0); 0 when there is none.
    Window windowNamed(const QString &title, Window parent = 0) const
    {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, parent ? parent : DefaultRootWindow(m_x), &root, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = nameOf(children[i]) == title ? children[i] : windowNamed(title, children[i]);
        if (children)
            XFree(children);
        return found;
    }

    Window parentOf(Window w) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!w || !XQueryTree(m_x, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        return parent;
    }

    // The root's child that holds `w`: the window manager's frame of it, or itself; 0 once it is gone.
    Window topLevelOf(Window w) const
    {
        while (w && parentOf(w) != DefaultRootWindow(m_x))
            w = parentOf(w);
        return w;
    }

    bool hasProperty(Window w, Atom property) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        const bool found = XGetWindowProperty(m_x, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                              &after, &data) == Success
            && type != 0;
        if (data)
            XFree(data);
        return found;
    }

    // openbox on the test's X server, in `m_windowManager`; it takes the screen a moment later
    // (windowManagerRuns), and goes with the test or at stop(m_windowManager).
    void startOpenbox()
    {
        m_windowManager.setEnvironment(appEnvironment(homeDir(), m_display.display(), m_bus->address()));
        m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_windowManager.start(QStringLiteral("openbox"), {"--sm-disable"});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000)) << "openbox is not installed";
    }

    // Whether a window manager has taken the screen (it says so on the root).
    bool windowManagerRuns() const
    {
        return hasProperty(DefaultRootWindow(m_x), XInternAtom(m_x, "_NET_SUPPORTING_WM_CHECK", False));
    }

    // Where a window lies on the screen.
    QRect frameOf(Window w) const
    {
        XWindowAttributes attributes;
        if (!w || !XGetWindowAttributes(m_x, w, &attributes))
            return {};
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(m_x, w, DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

    // What `look` reads once two looks a while apart agree (the panel opens and closes with an
    // animation), else the last look at the deadline.
    template<typename Look>
    auto settled(const Look &look, int ms = kScreenWaitMs) -> decltype(look())
    {
        auto last = look();
        waitFor([&] {
            QThread::msleep(300);
            auto now = look();
            const bool same = now == last;
            last = std::move(now);
            return same;
        }, ms);
        return last;
    }

    // Where a window lies once it has stopped moving and growing.
    QRect settledFrameOf(Window w, int ms = kScreenWaitMs)
    {
        return settled([&] { return frameOf(w); }, ms);
    }

    // A window's shape of that kind (ShapeBounding: what it shows; ShapeInput: where it takes
    // the pointer), in its own coordinates.
    QRegion shapeOf(Window w, int kind) const
    {
        QRegion region;
        int count = 0, ordering = 0;
        if (XRectangle *r = XShapeGetRectangles(m_x, w, kind, &count, &ordering)) {
            for (int k = 0; k < count; ++k)
                region += QRect(r[k].x, r[k].y, r[k].width, r[k].height);
            XFree(r);
        }
        return region;
    }

    // Someone who has used the app: no welcome window over the screen.
    static void markOnboarded()
    {
        Defaults::suite().setBoolean(QStringLiteral("onboardingDone"), true);
        Defaults::suite().sync();
    }

    // The person's pointer and keys, through XTest, in screen coordinates.
    void movePointer(int x, int y) const
    {
        XTestFakeMotionEvent(m_x, -1, x, y, 0);
        XFlush(m_x);
    }
    void movePointer(QPoint at) const { movePointer(at.x(), at.y()); }
    // `settle` lets what hovers under the pointer answer its arrival before the press.
    // `button` 3 is the right one, which opens context menus.
    void click(QPoint at, int settleMs = 0, unsigned int button = 1) const
    {
        movePointer(at);
        if (settleMs > 0)
            QThread::msleep(settleMs);
        XTestFakeButtonEvent(m_x, button, True, 0);
        XTestFakeButtonEvent(m_x, button, False, 0);
        XFlush(m_x);
    }
    void pressKey(KeySym sym) const
    {
        const KeyCode code = XKeysymToKeycode(m_x, sym);
        XTestFakeKeyEvent(m_x, code, True, 0);
        XTestFakeKeyEvent(m_x, code, False, 0);
        XFlush(m_x);
    }
    // Letters, digits and spaces, a key each.
    void typeText(const QString &text) const
    {
        for (const QChar c : text) {
            pressKey(c == QLatin1Char(' ') ? XK_space : XStringToKeysym(QString(c).toLatin1().constData()));
            QThread::msleep(15);
        }
    }

    // A shown window that says it is a tooltip; 0 when none shows.
    Window viewableToolTip() const
    {
        const Atom typeProperty = XInternAtom(m_x, "_NET_WM_WINDOW_TYPE", False);
        const Atom tip = XInternAtom(m_x, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
        for (const Window w : topLevelWindows()) {
            if (!isViewable(w))
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *data = nullptr;
            bool isTip = false;
            if (XGetWindowProperty(m_x, w, typeProperty, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data)
                    == Success
                && data) {
                const auto *atoms = reinterpret_cast<const Atom *>(data);
                for (unsigned long i = 0; i < count; ++i)
                    isTip = isTip || atoms[i] == tip;
                XFree(data);
            }
            if (isTip)
                return w;
        }
        return 0;
    }

    // How a tooltip reads on screen: the grey of its ground, inside its frame, and the grey of its
    // words that lies farthest from it.
    struct TipLook
    {
        int ground = 0;
        int words = 0;
    };
    TipLook tipLook(Window w) const { return tipLookOf(grabScreen(m_x, frameOf(w))); }
    static TipLook tipLookOf(const QImage &image)
    {
        TipLook look;
        if (image.width() < 8 || image.height() < 8)
            return look;
        look.ground = qGray(image.pixel(2, 2));
        look.words = look.ground;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x) {
                const int grey = qGray(image.pixel(x, y));
                if (std::abs(grey - look.ground) > std::abs(look.words - look.ground))
                    look.words = grey;
            }
        return look;
    }

    // The words the app's recogniser reads in the window (a tooltip), its pixels enlarged for it
    // and, on a dark ground, turned to dark words on light.
    QString wordsInWindow(Window w) const { return wordsInPicture(grabScreen(m_x, frameOf(w))); }
    // The same of a picture of the window, grabbed while it showed.
    QString wordsInPicture(QImage image) const
    {
        if (image.isNull())
            return {};
        if (qGray(image.pixel(2, 2)) < 128)
            image.invertPixels();
        // The tip's one-pixel frame runs close along its words, and the recogniser reads no word
        // that touches a line: the words are read inside it, on a margin of the tip's own ground.
        QImage inside(image.size() + QSize(14, 14), QImage::Format_RGB32);
        inside.fill(image.pixel(2, 2));
        QPainter(&inside).drawImage(QPoint(8, 8), image.copy(image.rect().adjusted(1, 1, -1, -1)));
        const QString file = path("tip.png");
        inside.scaled(inside.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file);
        QProcess reader;
        reader.setEnvironment(appEnvironment(homeDir(), m_display.display(), m_bus->address()));
        reader.start(ombrelExecutable(), {"text-grab", file});
        reader.waitForFinished(60000);
        return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    }

    Window focusedWindow() const
    {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(m_x, &window, &revert);
        return window;
    }

    XvfbDisplay m_display;
    std::unique_ptr<PrivateBus> m_bus;
    Display *m_x = nullptr;
    QProcess m_app;
    QProcess m_windowManager;

private:
    // A window can go between listing it and reading it (a window closing): no failure of the
    // test, and Xlib's own handler would end the process.
    static int ignoreXError(Display *, XErrorEvent *) { return 0; }

    XErrorHandler m_previousHandler = nullptr;
};
