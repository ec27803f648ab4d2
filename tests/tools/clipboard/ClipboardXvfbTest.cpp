// On an X server of the test's own: another program's CLIPBOARD copy is recorded, and text it
// only selects (PRIMARY) is not.
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace {

// A helper program on the given display that lives as long as this object. Both helpers run until
// they are ended, and under X11 the owner of a selection serves its text, so a copying Child must
// stay alive while its text is wanted.
class Child
{
public:
    Child(const QString &program, const QStringList &args, const QString &display)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        // Without this a helper could find its way to the desktop's own Wayland session instead of
        // the test's X server.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/") + program, args);
    }
    ~Child()
    {
        process.kill();
        process.waitForFinished(3000);
    }

    // Whether a line starting with `word` came within the time; every line seen is kept.
    bool waitFor(const QString &word, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            // Lines already received are read before the state is checked, so the last output of
            // an ended program still counts.
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                lines.append(line);
                if (line.startsWith(word))
                    return true;
            }
            if (process.state() == QProcess::NotRunning)
                return false;
            // Short waits let the loop notice the deadline and an ended program.
            process.waitForReadyRead(100);
        }
        return false;
    }

    QProcess process;
    QStringList lines;
};

TEST(ClipboardXvfb, AnotherProgramsCopyIsRecordedAndItsSelectionIsNot)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir data;
    // The watcher must be ready first, because a history ignores what was copied before it
    // started.
    Child watcher(QStringLiteral("clipboard_watch_child"), {data.path()}, x.display());
    ASSERT_TRUE(watcher.waitFor(QStringLiteral("ready"))) << watcher.lines.join('\n').toStdString();

    auto selection = std::make_unique<Child>(QStringLiteral("clipboard_copy_child"),
                                             QStringList{"primary", "only selected"}, x.display());
    ASSERT_TRUE(selection->waitFor(QStringLiteral("copied")));
    auto copy = std::make_unique<Child>(QStringLiteral("clipboard_copy_child"),
                                        QStringList{"clipboard", "copied text"}, x.display());
    ASSERT_TRUE(copy->waitFor(QStringLiteral("copied")));

    ASSERT_TRUE(watcher.waitFor(QStringLiteral("clip copied text"))) << watcher.lines.join('\n').toStdString();
    // Allows a late clip 800 ms to arrive. The check below also covers lines that the earlier
    // waits had already taken.
    EXPECT_FALSE(watcher.waitFor(QStringLiteral("clip only selected"), 800));
    EXPECT_TRUE(watcher.lines.filter(QStringLiteral("only selected")).isEmpty());
}

} // namespace
