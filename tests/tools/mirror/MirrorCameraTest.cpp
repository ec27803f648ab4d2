/*
 * Checks how several MirrorCamera models share one camera session, counted by the holds they have
 * on it. The session works on a thread of its own and its answers reach the models through the
 * main thread's events, so the tests have to run those events before they look at a state. A fake
 * camera stands in for the session, and its state is shared with the test, which sets what the
 * camera will do and reads what was asked of it.
 */
#include "FakeCamera.h"

#include "tools/mirror/MirrorCamera.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using State = MirrorCamera::State;

// Runs the main thread's events until `done` holds (the mirror's thread answers through them).
bool until(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // A state that never comes fails the test after five seconds instead of hanging it.
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Every queued step of the mirror's thread has run and its answers have arrived.
void drain()
{
    // Called for its wait, not its result: it returns after the steps queued before it have run.
    // The two passes that follow deliver the answers and whatever handling them has posted.
    MirrorCamera::users();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class MirrorCameraTest : public ::testing::Test
{
protected:
    // The session is handed over, so fake is only a borrowed pointer for causing errors later.
    void SetUp() override
    {
        auto session = std::make_unique<FakeCamera>(camera);
        fake = session.get();
        MirrorCamera::replaceSession(std::move(session));
    }

    // Models are locals of the test body and are gone by now. Draining first lets the steps they
    // queued finish on the fake before it is replaced.
    void TearDown() override
    {
        drain();
        MirrorCamera::replaceSession(nullptr);
    }

    // True only if the camera ends up on. Being denied or unavailable also ends the wait, and
    // gives false.
    static bool turnOn(MirrorCamera &model)
    {
        model.start();
        return until([&] { return model.state() != State::starting; }) && model.state() == State::on;
    }

    std::shared_ptr<FakeCameraState> camera = std::make_shared<FakeCameraState>();
    FakeCamera *fake = nullptr;
};

} // namespace

TEST_F(MirrorCameraTest, TwoViewsShareOneSessionThatRunsUntilTheLastLetsGo)
{
    MirrorCamera card;
    MirrorCamera page;
    ASSERT_TRUE(turnOn(card));
    ASSERT_TRUE(turnOn(page));
    EXPECT_EQ(MirrorCamera::users(), 2);
    EXPECT_EQ(camera->configures, 1) << "configured once for both";
    EXPECT_FALSE(MirrorCamera::latestFrame().isNull()) << "the picture reaches the main thread";

    card.stop();
    EXPECT_EQ(card.state(), State::off);
    EXPECT_EQ(MirrorCamera::users(), 1);
    EXPECT_TRUE(camera->running) << "the other view keeps its picture";

    page.stop();
    EXPECT_EQ(MirrorCamera::users(), 0);
    EXPECT_FALSE(camera->running);
}

TEST_F(MirrorCameraTest, OnOffOnQuicklyHoldsOnceAndEndsRunning)
{
    MirrorCamera model;
    model.start();
    model.stop();
    model.start();
    ASSERT_TRUE(until([&] { return model.state() != State::starting; }));
    // The result may belong to either start, so the rest is let through before the count is
    // checked: two starts and a stop must leave one hold.
    drain();
    EXPECT_EQ(model.state(), State::on);
    EXPECT_EQ(MirrorCamera::users(), 1);
    EXPECT_TRUE(camera->running);
}

TEST_F(MirrorCameraTest, AStopWhileStartingWinsOverTheLateResult)
{
    // Starts with no permits, so configuring is held up until release(). It is declared before the
    // model and so outlives it.
    QSemaphore gate;
    camera->gate = &gate;
    MirrorCamera model;
    model.start();
    ASSERT_TRUE(until([&] { return camera->configures == 1; })) << "the session's thread is configuring";
    EXPECT_EQ(model.state(), State::starting);
    EXPECT_TRUE(model.holds());
    model.stop();
    EXPECT_EQ(model.state(), State::off);
    EXPECT_FALSE(model.holds()) << "the hold is given back at once";
    // Has to come before drain(), which waits for the mirror's thread and could not return while
    // that is held at the gate.
    gate.release();
    drain();
    EXPECT_EQ(model.state(), State::off) << "the late result changes nothing";
    EXPECT_EQ(MirrorCamera::users(), 0);
    EXPECT_FALSE(camera->running);
}

TEST_F(MirrorCameraTest, AModelThatGoesGivesItsCountBack)
{
    // Held by pointer so the test can end its life without calling stop(): the destructor alone
    // must give the hold back.
    auto model = std::make_unique<MirrorCamera>();
    ASSERT_TRUE(turnOn(*model));
    EXPECT_EQ(MirrorCamera::users(), 1);
    model.reset();
    EXPECT_EQ(MirrorCamera::users(), 0);
    EXPECT_FALSE(camera->running);
}

TEST_F(MirrorCameraTest, NoCameraIsUnavailableAndAClickConfiguresAgain)
{
    camera->hasCamera = false;
    MirrorCamera model;
    model.start();
    ASSERT_TRUE(until([&] { return model.state() != State::starting; }));
    EXPECT_EQ(model.state(), State::unavailable);
    EXPECT_EQ(camera->configures, 1);

    camera->hasCamera = true;
    ASSERT_TRUE(turnOn(model)) << "a failed configuration is tried again";
    EXPECT_EQ(camera->configures, 2);
    // A stop keeps the successful configuration, so the count stays at 2 after the next start. A
    // failed one is not kept, which is why it rose from 1 to 2 above.
    model.stop();
    ASSERT_TRUE(turnOn(model));
    EXPECT_EQ(camera->configures, 2) << "configured once it worked";
    EXPECT_EQ(MirrorCamera::users(), 1);
}

TEST_F(MirrorCameraTest, RefusedDevicesAreDeniedWithoutTakingTheSession)
{
    camera->denied = true;
    MirrorCamera model;
    model.start();
    ASSERT_TRUE(until([&] { return model.state() != State::starting; }));
    EXPECT_EQ(model.state(), State::denied);
    EXPECT_FALSE(model.holds());
    // Permission is settled before the session is touched, so a refusal leaves nothing to
    // configure or give back.
    EXPECT_EQ(camera->configures, 0);
    model.stop();
    EXPECT_EQ(model.state(), State::denied) << "a stop leaves denied as it is";
}

TEST_F(MirrorCameraTest, ARuntimeErrorShowsUnavailableAndKeepsTheHold)
{
    MirrorCamera model;
    ASSERT_TRUE(turnOn(model));
    fake->fail();
    ASSERT_TRUE(until([&] { return model.state() == State::unavailable; }));
    // The hold survives the error, so the next start must not count the same model twice.
    EXPECT_TRUE(model.holds());
    EXPECT_EQ(MirrorCamera::users(), 1);
    ASSERT_TRUE(turnOn(model)) << "the next click starts again with the same hold";
    EXPECT_EQ(MirrorCamera::users(), 1);
}
