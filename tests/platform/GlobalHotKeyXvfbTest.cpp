// On an X server of the test's own: Ctrl+Shift+2 reaches the program holding it, and a second
// program is told the key is taken.
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

class KeyChild
{
public:
    KeyChild(const QString &mode, const QString &display)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/hot_key_child"), {mode});
    }
    ~KeyChild()
    {
        process.kill();
        process.waitForFinished(3000);
    }

    // The next line within the time, or nothing.
    QString nextLine(int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (process.canReadLine())
                return QString::fromUtf8(process.readLine()).trimmed();
            if (process.state() == QProcess::NotRunning && !process.canReadLine())
                return QString();
            process.waitForReadyRead(100);
        }
        return QString();
    }

    QProcess process;
};

TEST(GlobalHotKeyXvfb, TheKeyReachesItsHolderAndASecondProgramFindsItTaken)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    KeyChild holder(QStringLiteral("hold"), x.display());
    ASSERT_EQ(holder.nextLine(), QStringLiteral("registered"));

    KeyChild second(QStringLiteral("hold"), x.display());
    EXPECT_EQ(second.nextLine(), QStringLiteral("taken"));

    KeyChild press(QStringLiteral("press"), x.display());
    ASSERT_EQ(press.nextLine(), QStringLiteral("sent"));
    EXPECT_EQ(holder.nextLine(), QStringLiteral("pressed"));
    EXPECT_EQ(second.nextLine(800), QString()) << "only the holder hears it";
}

} // namespace
