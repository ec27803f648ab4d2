// The data folder on a file system of its own, frozen (fsfreeze) as a hung network or USB disk
// behaves: the panel still takes typing, a read intent answers at once, a writing intent is
// answered within 10 s that it will be saved once the disk answers, and a quit ends within its
// bounds keeping a copy of what it could not save, the intent's change among it. Mounting and
// freezing need root.

#include "intents/IntentsBus.h"
#include "store/UnsavedCopies.h"
#include "vocabulary/NotchTab.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

#include <X11/keysym.h>

namespace {

const QPoint kAddToDo(420, 228);

bool run(const QStringList &command)
{
    return QProcess::execute(command.first(), command.mid(1)) == 0;
}

class FrozenDataDiskAsRoot : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a file system and freezing it needs root";
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString image = homeDir() + QStringLiteral("/disk.img");
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(32 * 1024 * 1024));
        file.close();
        ASSERT_TRUE(run({"mkfs.ext4", "-q", "-F", image}));
        if (!run({"mount", "-o", "loop", image, dataDir()}))
            GTEST_SKIP() << "a loop device cannot be mounted here";
        m_mounted = true;
        writeFile("workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
        Defaults::suite().setStringList(QStringLiteral("homeBlocks"), {"note", "todos"});
        Defaults::suite().setStringList(QStringLiteral("knownNotchTabs"), NotchTab::rawValues(NotchTab::allCases()));
        Defaults::suite().sync();
    }
    void TearDown() override
    {
        if (m_mounted) {
            run({"fsfreeze", "-u", dataDir()});
            OnboardedAppTest::TearDown();
            run({"umount", "-l", dataDir()});
            return;
        }
        OnboardedAppTest::TearDown();
    }

    QByteArray todos() const { return readFile("Workspaces/Personal/todos.json"); }

    QDBusMessage perform(const QString &intent, const QVariantMap &parameters)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath,
                                                              QStringLiteral("com.velmor.tolvane.Intents1"), "Perform");
        message.setArguments({intent, parameters});
        return m_bus->connection(QStringLiteral("frozen-probe")).call(message, QDBus::Block, 20000);
    }

    bool m_mounted = false;
};

TEST_F(FrozenDataDiskAsRoot, ThePanelAndTheIntentsAnswerAndTheQuitEndsKeepingACopy)
{
    const Window panel = startHeldOpen("home");
    ASSERT_NE(panel, 0u);
    const QRect frame = settledFrameOf(panel);
    click(frame.topLeft() + kAddToDo, 200);
    ASSERT_TRUE(waitFor([&] { return focusedWindow() == panel; }, kScreenWaitMs)) << "the click went nowhere";
    typeText(QStringLiteral("before the freeze"));
    pressKey(XK_Return);
    ASSERT_TRUE(waitFor([&] { return todos().contains("before the freeze"); }, 15000));

    ASSERT_TRUE(run({"fsfreeze", "-f", dataDir()}));
    typeText(QStringLiteral("while frozen"));
    pressKey(XK_Return);

    // The app's thread waits for no disk: a read answers at once, with what was typed.
    QElapsedTimer took;
    QDBusMessage shown;
    ASSERT_TRUE(waitFor([&] {
        took.restart();
        shown = perform(QStringLiteral("ShowTodosIntent"), {});
        return shown.type() == QDBusMessage::ReplyMessage && shown.arguments().at(0).toString().contains("while frozen");
    }, 15000)) << shown.errorMessage().toStdString();
    EXPECT_LT(took.elapsed(), 3000);

    took.restart();
    const QDBusMessage added = perform(QStringLiteral("AddTodoIntent"), {{"text", "by intent"}});
    EXPECT_LT(took.elapsed(), 10000);
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    EXPECT_EQ(added.arguments().at(0).toString(), "The disk isn't answering. The to-do will be saved when it does.");

    // The quit waits for the disk within its bounds, then keeps a copy in the state folder.
    took.restart();
    ::kill(pid_t(m_app.processId()), SIGTERM);
    const QString copies = UnsavedCopies::folder();
    const auto kept = [&] {
        QDirIterator files(copies, {"todos.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // What was typed, and the intent told it will be saved.
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (bytes.contains("while frozen") && bytes.contains("by intent"))
                return true;
        }
        return false;
    };
    QDeadlineTimer bound(30000);
    while (!kept() && !bound.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(kept());
    EXPECT_LT(took.elapsed(), 25000);

    ASSERT_TRUE(run({"fsfreeze", "-u", dataDir()}));
    ASSERT_TRUE(m_app.waitForFinished(30000));
    EXPECT_EQ(m_app.exitCode(), 0);
}

} // namespace
