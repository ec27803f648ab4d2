// The open panel's help texts on an X server of the test's own: the panel never becomes the
// active window, and still the pointer resting on an icon-only tab or button brings up its
// name. The tooltip's words are read back with the app's own text recognition.

#include "platform/Defaults.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"
#include "ScreenGrab.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// In the open panel's header row: the first tab (Home) and the settings button at the right.
constexpr QPoint kHomeTab(44, 22);
constexpr QPoint kSettingsButton(682, 22);

class PanelToolTipXvfbTest : public OnboardedAppTest
{
protected:
    // A shown window that says it is a tooltip.
    Window toolTip() const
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

    // The words the app's recogniser reads in the window, its pixels enlarged for it.
    QString wordsIn(Window w) const
    {
        const QImage image = grabScreen(m_x, frameOf(w));
        if (image.isNull())
            return {};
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

};

TEST_F(PanelToolTipXvfbTest, ThePointerRestingOnAnIconOnlyTabOrButtonShowsItsName)
{
    movePointer(640, 900);
    startApp(testSettingsArguments() + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", "home"},
             QProcess::ForwardedErrorChannel);
    Window panel = 0;
    ASSERT_TRUE(waitFor([&] { return (panel = viewableWindowNamed("Ombrel Notch")) != 0; }, 30000));
    QThread::msleep(1000);
    const QRect frame = frameOf(panel);
    ASSERT_EQ(toolTip(), Window(0));

    struct Case
    {
        QPoint at;
        const char *words;
    };
    for (const Case &c : {Case{kHomeTab, "Home"}, Case{kSettingsButton, "Settings"}}) {
        SCOPED_TRACE(c.words);
        movePointer(frame.x() + c.at.x() - 3, frame.y() + c.at.y());
        QThread::msleep(50);
        movePointer(frame.x() + c.at.x(), frame.y() + c.at.y());
        Window tip = 0;
        ASSERT_TRUE(waitFor([&] { return (tip = toolTip()) != 0; }, 5000)) << "no tooltip came up";
        EXPECT_TRUE(frameOf(tip).intersects(QRect(frame.x() + c.at.x() - 200, frame.y() + c.at.y() - 60, 400, 120)))
            << "the tooltip shows away from the tab";
        // A tip just mapped may not have drawn its words yet: it is read again until they show.
        QString read;
        EXPECT_TRUE(waitFor([&] { return (read = wordsIn(tip)).contains(QLatin1String(c.words)); }, 20000))
            << read.toStdString();
        // Away from the panel the tooltip goes.
        movePointer(640, 900);
        EXPECT_TRUE(waitFor([&] { return toolTip() == 0; }, 5000));
    }
}

} // namespace
