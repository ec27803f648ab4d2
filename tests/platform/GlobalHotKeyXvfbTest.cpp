// On an X server of the test's own: Ctrl+Shift+2 reaches the program holding it, and a second
// program is told the key is taken.
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// One hot_key_child process, followed through the lines it prints. Separate processes are needed
// because the tests are about one program holding a key against another. When the object goes, the
// child is killed, and the X server frees the keys of a client whose connection is gone.
class KeyChild
{
public:
    KeyChild(const QString &mode, const QString &display, const QString &argument = QString())
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        // Without this a child started from a Wayland session could connect there and not to the
        // test's X server.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        QStringList arguments{mode};
        if (!argument.isEmpty())
            arguments.append(argument);
        // The tools folder is a string literal joined to the name at compile time. start() does
        // not wait, so a child that cannot run shows up as an empty nextLine().
        process.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/hot_key_child"), arguments);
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
            // Lines already received are handed out before the child's end is considered, so the
            // last output of a finished child is not lost.
            if (process.canReadLine())
                return QString::fromUtf8(process.readLine()).trimmed();
            if (process.state() == QProcess::NotRunning && !process.canReadLine())
                return QString();
            // Waits in short steps, so the deadline and the child's end are noticed soon.
            process.waitForReadyRead(100);
        }
        return QString();
    }

    QProcess process;
};

TEST(GlobalHotKeyXvfb, TheKeyReachesItsHolderAndASecondProgramFindsItTaken)
{
    // Declared before the children, so it is destroyed after them and they never lose their
    // display while running.
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    KeyChild holder(QStringLiteral("hold"), x.display());
    // The second program may start only after this line, or it could take the key first.
    ASSERT_EQ(holder.nextLine(), QStringLiteral("registered"));

    KeyChild second(QStringLiteral("hold"), x.display());
    EXPECT_EQ(second.nextLine(), QStringLiteral("taken"));

    KeyChild press(QStringLiteral("press"), x.display());
    ASSERT_EQ(press.nextLine(), QStringLiteral("sent"));
    EXPECT_EQ(holder.nextLine(), QStringLiteral("pressed"));
    EXPECT_EQ(second.nextLine(800), QString()) << "only the holder hears it";
}

TEST(GlobalHotKeyXvfb, TheTalkKeyIsHeldUntilItsOneReleaseAndFallsBackWhenTaken)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    {
        // The block ends the first talk child and so frees Ctrl+Alt+Space, which the hold-talk
        // child below needs.
        KeyChild talk(QStringLiteral("talk"), x.display());
        ASSERT_EQ(talk.nextLine(), QStringLiteral("Ctrl+Alt+Space"));
        ASSERT_EQ(talk.nextLine(), QStringLiteral("registered"));
        KeyChild press(QStringLiteral("press-talk"), x.display());
        ASSERT_EQ(press.nextLine(), QStringLiteral("sent"));
        EXPECT_EQ(talk.nextLine(), QStringLiteral("down"));
        EXPECT_EQ(talk.nextLine(), QStringLiteral("up"));
        EXPECT_EQ(talk.nextLine(800), QString()) << "auto-repeat while held is no second press";
    }

    KeyChild other(QStringLiteral("hold-talk"), x.display());
    ASSERT_EQ(other.nextLine(), QStringLiteral("registered"));
    KeyChild talk(QStringLiteral("talk"), x.display());
    // The first choice is held by the other child, so the talk child names its fallback with Super
    // before it registers.
    ASSERT_EQ(talk.nextLine(), QStringLiteral("Ctrl+Alt+Super+Space"));
    ASSERT_EQ(talk.nextLine(), QStringLiteral("registered"));
    // The extra argument goes with the fallback, which has Super in it.
    KeyChild press(QStringLiteral("press-talk"), x.display(), QStringLiteral("super"));
    ASSERT_EQ(press.nextLine(), QStringLiteral("sent"));
    EXPECT_EQ(talk.nextLine(), QStringLiteral("down"));
    EXPECT_EQ(talk.nextLine(), QStringLiteral("up"));
}

} // namespace
