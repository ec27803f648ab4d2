// Pictures of the timers card and the break screen for the docs, written only when
// OMBREL_DOCS_DIR names a folder (docs/): OMBREL_DOCS_DIR=docs breaks_tests
// --gtest_filter='Screenshots*'.

#include "ui/planner/timers/BreakScreen.h"
#include "planner/timers/BreakTimer.h"
#include "ui/planner/timers/BreathRing.h"
#include "planner/timers/FocusLoop.h"
#include "ui/planner/timers/FrameTicker.h"
#include "ui/planner/timers/TimersCard.h"
#include "platform/Defaults.h"
#include "store/TimerStore.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

namespace {

class Screenshots : public DataFolderTest
{
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("OMBREL_DOCS_DIR");
        if (folder.isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the pictures";
        DataFolderTest::SetUp();
        QDir().mkpath(folder);
    }

    static void holdAnimations(QWidget &root, double seconds)
    {
        for (FrameTicker *ticker : root.findChildren<FrameTicker *>())
            ticker->hold(seconds);
    }

    static QWidget *blackHost(QWidget *content, QSize size)
    {
        auto *host = new QWidget;
        host->setAutoFillBackground(true);
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, Qt::black);
        host->setPalette(palette);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        host->resize(size);
        return host;
    }

    QString folder;
};

TEST_F(Screenshots, TimersCardWithRunningTimers)
{
    Defaults::standard().remove(QStringLiteral("timerWave"));
    TimerStore store(dataDir());
    BreakTimer breaks;
    FocusLoop loop(store, breaks);
    loop.setRound(2);
    loop.startRound();
    store.start(QStringLiteral("Tea"), 12 * 60);
    store.start(QStringLiteral("Bread dough"), 45 * 60);
    const auto laundry = store.start(QStringLiteral("Laundry"), 40 * 60);
    clock.advance(7 * 60 * 1000 + 13 * 1000);
    store.togglePause(*laundry);
    clock.advance(3 * 60 * 1000);

    auto *card = new TimersCard(store, &loop);
    std::unique_ptr<QWidget> host(blackHost(card, QSize(262, 290)));
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    holdAnimations(*host, 1.1);
    QTest::qWait(50);
    const QPixmap picture = host->grab();
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/timers.png")));
}

TEST_F(Screenshots, BreakScreen)
{
    const QDateTime start = clock.now();
    clock.advance(78 * 1000);
    BreakScreen screen(start, start.addSecs(5 * 60), QStringLiteral("Look at something far away."), [] {});
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    holdAnimations(screen, 2.4);
    QTest::qWait(50);
    const QPixmap picture = screen.grab();
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/break.png")));
}

} // namespace
