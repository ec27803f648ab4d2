// The voice message button, on fakes for the microphone and recognition.
#include "assistant/AgentChat.h"
#include "ui/team/MicButton.h"
#include "ui/team/TeamWindow.h"

#include "platform/Defaults.h"

#include "FakeAgents.h"
#include "FakeVoice.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The button reaches the recorder through a fake room. The room is moved into the button, so the
// tests keep its shared state to set what it allows and to read what was sent.
class VoiceControlsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        setLaunchArguments({"-NotchDefaultsSuite", "OmbrelTests"});
        // Written after the launch arguments are set, so that they are in force when the suite is
        // asked for.
        Defaults::suite().setString("voiceLanguage", "en-US");
        recognition.install();
        recorder = std::make_unique<VoiceRecorder>(dataDir(), mic.factory());
    }
    void TearDown() override
    {
        // The button's room refers to the recorder, so the button goes first. The fake recognition
        // is taken away only when neither is left.
        button.reset();
        recorder.reset();
        FakeRecognition::uninstall();
        DataFolderTest::TearDown();
    }

    // Each call makes a new room with a new state and replaces the button, so a test that calls it
    // in a loop starts every round with nothing sent.
    void makeButton(bool later = false, int size = 30)
    {
        auto voiceRoom = std::make_unique<FakeVoiceRoom>(*recorder);
        // The state must be taken before the move below, which leaves voiceRoom null.
        room = voiceRoom->state();
        button = std::make_unique<MicButton>(std::move(voiceRoom), later, size);
        button->show();
    }

    // Clicks to record, says `text`, clicks to send, and waits for the text.
    void recordAndSend(const QString &text)
    {
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(button->look(), MicButton::Look::recording);
        // The answer is filed under the recording's name, which is known only after the first
        // click. It has to be there before the second click, which starts the recognition.
        recognition.texts.insert(QFileInfo(mic.files.last()).fileName(), text);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        // Waits for the recorder, not for the button, and for at most five seconds.
        waitUntil(clock, [&] { return !recorder->isTranscribing(); }, 5000);
    }

    // The recorder is built with this microphone's factory, so the fakes are declared before it
    // and outlive it.
    FakeMicrophone mic;
    FakeRecognition recognition;
    std::unique_ptr<VoiceRecorder> recorder;
    std::shared_ptr<FakeVoiceRoom::State> room;
    std::unique_ptr<MicButton> button;
};

TEST_F(VoiceControlsTest, TheButtonsLooksAndTexts)
{
    EXPECT_EQ(MicButton::waveformPointSize(30), 15);
    EXPECT_EQ(MicButton::waveformPointSize(28), 14);
    // 30 and 28 give half their size. Half of 24 would be 12, but 14 is expected, so a small
    // button keeps a readable waveform.
    EXPECT_EQ(MicButton::waveformPointSize(24), 14);
    // 750 seconds are 12 minutes and 30 seconds; 3723 are one hour, two minutes and three seconds.
    // Seconds have two digits in each case, minutes only once there is an hour before them.
    const struct { qint64 seconds; const char *text; } times[] = {
        {0, "0:00"}, {7, "0:07"}, {750, "12:30"}, {3723, "1:02:03"},
    };
    for (const auto &t : times)
        EXPECT_EQ(MicButton::elapsedText(t.seconds), t.text);
    EXPECT_EQ(MicButton::idleHelp("Ctrl+Alt+Space"),
              "Voice message: talk, then click again (or hold Ctrl+Alt+Space in any app)");

    makeButton();
    EXPECT_EQ(button->size(), QSize(30, 30));
    EXPECT_EQ(button->toolTip(), MicButton::idleHelp("Ctrl+Alt+Space"));
    QTest::mouseClick(button.get(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->look(), MicButton::Look::recording);
    EXPECT_EQ(button->toolTip(), "Send what you said");
    EXPECT_GT(button->width(), 30) << "a pill with the running time";
}

TEST_F(VoiceControlsTest, ARecordingIsSentQueuedWhenLaterOrBusy)
{
    // A message is queued if the button is for later or the room is busy; either one is enough.
    const struct { bool later; bool busy; bool queued; } cases[] = {
        {false, false, false}, {false, true, true}, {true, false, true},
    };
    for (const auto &c : cases) {
        makeButton(c.later);
        room->busy = c.busy;
        recordAndSend("run the tests");
        ASSERT_EQ(room->sent.size(), 1);
        EXPECT_EQ(room->sent[0].text, "run the tests");
        EXPECT_EQ(room->sent[0].queued, c.queued);
        EXPECT_EQ(room->sent[0].file, QFileInfo(mic.files.last()).fileName());
        EXPECT_EQ(button->look(), MicButton::Look::idle);
    }
}

TEST_F(VoiceControlsTest, WhatTheRoomCannotTakeWaitsInTheDraft)
{
    makeButton();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The room changes between the two clicks, so the steps are written out here instead of
    // calling recordAndSend.
    room->takesMessages = false; // the chat started compacting while the person spoke
    room->draft = "Also:";
    recognition.texts.insert(QFileInfo(mic.files.last()).fileName(), "check the logs");
    QTest::mouseClick(button.get(), Qt::LeftButton);
    waitUntil(clock, [&] { return !recorder->isTranscribing(); }, 5000);
    EXPECT_TRUE(room->sent.isEmpty());
    // The words go after what the draft already held, with a space between, so neither is lost.
    EXPECT_EQ(room->draft, "Also: check the logs");
}

TEST_F(VoiceControlsTest, IdleIsDisabledWhenTheRoomTakesNothingButARecordingCanStillStop)
{
    makeButton();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    QCoreApplication::processEvents();
    room->takesMessages = false;
    // The flag was set directly in the state, so the button is told to look again. Its look counts
    // as well as the flag: while recording it stays enabled.
    button->refresh();
    EXPECT_TRUE(button->isEnabled()) << "a running recording can still be stopped";
    // Holds the recognition back, so the state between recording and idle lasts long enough to be
    // checked.
    recognition.holdAnswers = true;
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(button->look(), MicButton::Look::transcribing);
    EXPECT_FALSE(button->isEnabled());
    recognition.answerAll();
    // No events are processed after answerAll, so the button must be idle again by the time that
    // call returns.
    EXPECT_EQ(button->look(), MicButton::Look::idle);
    EXPECT_FALSE(button->isEnabled()) << "the room takes no message";
}

TEST_F(VoiceControlsTest, SilenceShowsThePopoverAndDismissingItClearsTheProblem)
{
    makeButton();
    recordAndSend("");
    EXPECT_TRUE(room->sent.isEmpty());
    ASSERT_NE(button->problemPopover(), nullptr);
    auto *text = button->problemPopover()->findChild<QLabel *>("voiceProblemText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Nothing was heard.");
    button->problemPopover()->close();
    // Lets what the closing set off finish, before both the recorder's problem and the button's
    // popover are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder->problem().has_value());
    EXPECT_EQ(button->problemPopover(), nullptr);
}

TEST_F(VoiceControlsTest, TheTeamWindowsComposerShowsTheButtonWhileThereIsNothingToSend)
{
    // This test uses a real chat and window instead of the fixture's button and room. The
    // controller is declared after the chat it was built on, so it is destroyed first.
    AgentChat chat(false, dataDir(), {});
    TeamWindowController controller(chat);
    controller.show(true);
    ASSERT_NE(controller.window(), nullptr);
    // Found by type and object name, so renaming the widget breaks this test. The local name hides
    // the fixture's microphone.
    auto *mic = controller.window()->findChild<MicButton *>("micButton");
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->size(), QSize(30, 30));
    EXPECT_TRUE(mic->isVisible());
    chat.setDraft("hello");
    // The composer is checked only after pending events have run, so it may update itself later
    // than the call that changes the draft.
    QCoreApplication::processEvents();
    EXPECT_FALSE(mic->isVisible()) << "send takes its place";
    chat.setDraft("");
    QCoreApplication::processEvents();
    EXPECT_TRUE(mic->isVisible());
    controller.window()->close();
}

} // namespace
