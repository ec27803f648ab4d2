/*
 * Drives the mirror card and page with a fake camera session whose behaviour is read from a state
 * object shared with the test, so the camera can be missing, denied or given back while a view is
 * up. The fixture installs the fake before each test and takes it out afterwards. A click on the
 * screen starts the camera, or merely showing a page built with true, and the tests wait for the
 * start to end before they check state or labels. The last test puts the system session in place
 * of the fake.
 */
#include "FakeCamera.h"
#include "PageTestSupport.h"

#include "platform/Camera.h"
#include "ui/tools/mirror/MirrorCard.h"
#include "ui/tools/mirror/MirrorPage.h"
#include "ui/tools/mirror/MirrorScreen.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = MirrorCamera::State;

// An empty result means the label is missing or hidden, so comparing with a text also checks that
// the label can be seen.
QString text(const QWidget *view, const char *name)
{
    const auto *label = view->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisibleTo(view->window()) ? label->text() : QString();
}

// True as soon as the state is anything but starting, so off and the failures count too; false if
// the camera is still starting after 5 s.
bool settled(MirrorCamera &camera)
{
    return QTest::qWaitFor([&] { return camera.state() != State::starting; }, 5000);
}

class MirrorViewTest : public ::testing::Test
{
protected:
    void SetUp() override { MirrorCamera::replaceSession(std::make_unique<FakeCamera>(camera)); }
    void TearDown() override
    {
        settle();
        MirrorCamera::replaceSession(nullptr);
    }

    std::shared_ptr<FakeCameraState> camera = std::make_shared<FakeCameraState>();
};

} // namespace

TEST_F(MirrorViewTest, OffUntilClickedThenOnAndOffAgainWhenHidden)
{
    MirrorCard card;
    ASSERT_TRUE(showPage(card, QSize(260, 160)));
    EXPECT_EQ(text(&card, "mirrorTitle"), "Mirror");
    EXPECT_EQ(text(&card, "mirrorDetail"), "Click to check how you look");
    EXPECT_EQ(card.camera().state(), State::off) << "never on by itself";

    QTest::mouseClick(card.screen(), Qt::LeftButton);
    ASSERT_TRUE(settled(card.camera()));
    EXPECT_EQ(card.camera().state(), State::on);
    EXPECT_TRUE(card.findChild<QWidget *>(QStringLiteral("cameraPreview"))->isVisible());
    EXPECT_EQ(card.screen()->toolTip(), "Click to turn the camera off");

    card.hide();
    EXPECT_EQ(card.camera().state(), State::off) << "leaving the view turns the camera off";
    // The card still exists at this point, so hiding it is what gave the camera up, not its
    // destruction.
    EXPECT_EQ(MirrorCamera::users(), 0);
}

TEST_F(MirrorViewTest, WithoutACameraTheScreenSaysSoAndAClickTriesAgain)
{
    camera->hasCamera = false;
    MirrorPage page(false);
    ASSERT_TRUE(showPage(page, QSize(600, 220)));
    EXPECT_EQ(text(&page, "mirrorDetail"), "Click to turn the camera on");
    QTest::mouseClick(page.screen(), Qt::LeftButton);
    ASSERT_TRUE(settled(page.camera()));
    EXPECT_EQ(text(&page, "mirrorTitle"), "The camera isn't available");
    EXPECT_EQ(text(&page, "mirrorDetail"), "Click to try again");

    camera->hasCamera = true;
    QTest::mouseClick(page.screen(), Qt::LeftButton);
    ASSERT_TRUE(settled(page.camera()));
    EXPECT_EQ(page.camera().state(), State::on);
}

TEST_F(MirrorViewTest, RefusedDevicesExplainTheGroupWithNoSettingsButton)
{
    camera->denied = true;
    MirrorPage page(true);
    ASSERT_TRUE(showPage(page, QSize(600, 220)));
    ASSERT_TRUE(settled(page.camera())) << "the picked tab starts the camera on showing";
    EXPECT_EQ(text(&page, "mirrorTitle"), "Camera is off for Ombrel");
    EXPECT_TRUE(text(&page, "mirrorDetail").contains("\"video\" group"));
    EXPECT_TRUE(page.findChildren<QAbstractButton *>().isEmpty());
}

TEST_F(MirrorViewTest, TheSystemCameraIsUnavailableOnAMachineWithout)
{
    // Device nodes such as /dev/video0 are listed only with QDir::System; where there is one, the
    // result would depend on the hardware.
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    // This takes the place of the fake from SetUp, and the replaceSession(nullptr) in TearDown
    // removes it in turn.
    MirrorCamera::replaceSession(makeSystemCameraSession());
    MirrorPage page(true);
    ASSERT_TRUE(showPage(page, QSize(600, 220)));
    ASSERT_TRUE(settled(page.camera()));
    EXPECT_EQ(text(&page, "mirrorTitle"), "The camera isn't available");
}
