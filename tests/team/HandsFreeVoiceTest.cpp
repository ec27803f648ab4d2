// The hands-free object with fakes for the talk key, the recorder, recognition and speech.
#include "team/HandsFree.h"

#include "platform/Defaults.h"

#include "FakeAgents.h"
#include "FakeHotKeys.h"
#include "FakeSoundPlayer.h"
#include "FakeVoice.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Approval = VoiceRoom::Approval;

// Holds one HandsFree whose surroundings are all fakes. Tests act through the talk key or
// room->events(), and read the outcome from room->sent, room->answers, toasts and speech.
class HandsFreeVoiceTest : public DataFolderTest
{
public:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Names a separate settings suite before make() starts anything, so the settings the tests
        // change are not the user's.
        setLaunchArguments({"-NotchDefaultsSuite", "OmbrelTests"});
        make();
    }
    void TearDown() override
    {
        // hands goes first because the room it owns was built on a reference to *recorder.
        hands.reset();
        recorder.reset();
        FakeRecognition::uninstall();
        DataFolderTest::TearDown();
    }

    void make()
    {
        // A test may call make() again. The old object has to go before recorder is replaced, for
        // the same reason as in TearDown.
        hands.reset();
        recorder = std::make_unique<VoiceRecorder>(dataDir(), mic.factory());
        auto voiceRoom = std::make_unique<FakeVoiceRoom>(*recorder);
        // Taken before voiceRoom is moved into HandsFree; the shared state is the tests' only way
        // to the room afterwards.
        room = voiceRoom->state();
        HandsFree::Services services;
        services.talkKeys = keys.factory();
        // HandsFree owns the speech object and the fixture keeps a bare pointer to it. That
        // pointer stays null until speech is first needed, which one test relies on.
        services.speech = [this] {
            auto s = std::make_unique<FakeSpeech>();
            speech = s.get();
            return s;
        };
        services.sounds = sound.factory();
        services.language = [this](const QString &) { return detected; };
        hands = std::make_unique<HandsFree>(std::move(voiceRoom), std::move(services));
        hands->say = [this](const QString &text) { toasts.append(text); };
        recognition.install();
        hands->start();
    }

    // Holds the talk key, says `text` and lets go; waits for what it leads to.
    void talk(const QString &text)
    {
        keys.registered()->press();
        // Recording starts from the event loop and not inside press(), so it has to run once
        // before the recorder is looked at.
        QCoreApplication::processEvents();
        // The text is filed under the name of the recording, and that must happen before the key
        // is let go, since release starts the recognition. Without a recording there may be no
        // file to name.
        if (recorder->isRecording())
            recognition.texts.insert(QFileInfo(mic.files.last()).fileName(), text);
        keys.registered()->release();
        waitUntil(clock, [&] { return !recorder->isTranscribing(); }, 5000);
    }

    // Runs the event loop several times, because a queued call may itself queue another.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void ask(const QString &member, const QString &id, const QString &name = "Claude", const QString &title = "Run make")
    {
        // The approval is listed before its event is sent, so it is already pending when HandsFree
        // hears of it.
        room->approvals.append(Approval{member, id});
        room->events({TeamRoomEvent::Kind::approval, member, name, title});
    }

    FakeMicrophone mic;
    FakeRecognition recognition;
    FakeHotKeys keys;
    FakeSound sound;
    FakeSpeech *speech = nullptr;
    std::optional<QString> detected = QStringLiteral("en");
    // Declared before hands, so that it is also destroyed after it.
    std::unique_ptr<VoiceRecorder> recorder;
    std::shared_ptr<FakeVoiceRoom::State> room;
    std::unique_ptr<HandsFree> hands;
    QStringList toasts;
};

TEST_F(HandsFreeVoiceTest, WhatIsSaidWithTheKeyHeldGoesToTheTeamWithItsRecording)
{
    talk("please fix the build");
    ASSERT_EQ(room->sent.size(), 1);
    EXPECT_EQ(room->sent[0].text, "please fix the build");
    EXPECT_FALSE(room->sent[0].queued) << "hands-free messages are never queued";
    EXPECT_EQ(room->sent[0].file, QFileInfo(mic.files.last()).fileName());
    EXPECT_EQ(toasts, QStringList({"Listening · let go to send", "Sent to the team"}));
}

TEST_F(HandsFreeVoiceTest, WhatCannotBeSentIsTold)
{
    room->takesMessages = false;
    talk("hello team");
    EXPECT_TRUE(room->sent.isEmpty());
    EXPECT_EQ(toasts.last(), "Open the Team chat and choose a project first");

    // The room still takes no messages, yet the toast speaks of the empty recording: that is
    // checked before the room is.
    talk("");
    EXPECT_EQ(toasts.last(), "Nothing was heard.");

    mic.works = false;
    // Pressed by hand and not through talk(), so the toast is read while the key is still down.
    keys.registered()->press();
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts.last(), "The microphone didn't start.") << "told at once, not only in the window";
    keys.registered()->release();
}

TEST_F(HandsFreeVoiceTest, ASpokenYesOrNoAnswersTheQuestionThatWasReadAloud)
{
    ask("m1", "req-1");
    EXPECT_EQ(speech->said.last().text, "Claude asks: Run make. Say allow, or deny.");
    ASSERT_TRUE(hands->answering());
    talk("yes please");
    EXPECT_EQ(toasts.first(), "Listening · say allow or deny");
    ASSERT_EQ(room->answers.size(), 1);
    EXPECT_EQ(room->answers[0], std::pair(QStringLiteral("req-1"), true));
    EXPECT_EQ(toasts.last(), "Allowed");
    EXPECT_EQ(speech->said.last().text, "Allowed.");
    EXPECT_FALSE(hands->answering());
    // The words that answered must not go to the team as a message as well.
    EXPECT_TRUE(room->sent.isEmpty());

    // A pending approval that was never read aloud takes a spoken answer too.
    room->voiceSession = false;
    // Added without an event and outside a voice session, so no question was read aloud; the id in
    // the answer shows that the pending approval was found in the room.
    room->approvals.append(Approval{"m2", "req-2"});
    talk("no don't");
    EXPECT_EQ(room->answers.last(), std::pair(QStringLiteral("req-2"), false));
    EXPECT_EQ(toasts.last(), "Denied");
}

TEST_F(HandsFreeVoiceTest, AYesWithNothingPendingIsAMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(HandsFreeVoiceTest &)> arrange;
        QString said;
    };
    const Case cases[] = {
        {"nothing asked", [](HandsFreeVoiceTest &) {}, "yes"},
        {"answered in the notch", [](HandsFreeVoiceTest &t) {
             t.ask("m1", "req-1");
             // The question was read aloud, but its approval is gone by the time the key is
             // pressed, so the yes has nothing to answer.
             t.room->approvals.clear();
         }, "yes"},
        {"six words", [](HandsFreeVoiceTest &t) { t.ask("m1", "req-1"); }, "yes I think that is fine"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so what the case before left behind would otherwise be
        // counted again.
        room->approvals.clear();
        room->answers.clear();
        room->sent.clear();
        toasts.clear();
        c.arrange(*this);
        talk(c.said);
        EXPECT_TRUE(room->answers.isEmpty());
        ASSERT_EQ(room->sent.size(), 1);
        EXPECT_EQ(room->sent[0].text, c.said);
        EXPECT_FALSE(toasts.contains("Allowed"));
    }
}

TEST_F(HandsFreeVoiceTest, TheWaitForAnAnswerEndsWithThatApproval)
{
    ask("m1", "req-1");
    // Answered elsewhere, and the same member asks again: the new question is another approval.
    room->approvals.clear();
    // Same member, other id: comparing only the member would take the new question for the one
    // that was read aloud.
    room->approvals.append(Approval{"m1", "req-2"});
    EXPECT_FALSE(hands->answering()) << "the spoken question was another one";
    keys.registered()->press();
    QCoreApplication::processEvents();
    // The prompt offers a message, although req-2 is pending, because that question was never read
    // aloud.
    EXPECT_EQ(toasts.last(), "Listening · let go to send");
    // Drops the recording, so letting go of the key afterwards neither answers nor sends anything.
    recorder->cancel();
    keys.registered()->release();

    // The pending one still takes a spoken answer, bound to its own id.
    talk("okay");
    EXPECT_EQ(room->answers, (QList<std::pair<QString, bool>>{{"req-2", true}}));
}

TEST_F(HandsFreeVoiceTest, AfterTheQuestionItListensForFourSeconds)
{
    ask("m1", "req-1");
    // The end of the spoken question starts the recording by itself; no key is pressed in this
    // test.
    speech->finishNext();
    settle();
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_EQ(toasts.last(), "Listening · say allow or deny");
    // Has to be in place before the window closes, as the recognition starts right then.
    recognition.texts.insert(QFileInfo(mic.files.last()).fileName(), "nope");
    // One millisecond short of the limit it still records, and the next one ends it, which pins
    // the window to its exact length.
    clock.advance(HandsFree::answerWindowMs - 1);
    EXPECT_TRUE(recorder->isRecording());
    clock.advance(1);
    waitUntil(clock, [&] { return !room->answers.isEmpty(); }, 5000);
    EXPECT_EQ(room->answers, (QList<std::pair<QString, bool>>{{"req-1", false}}));

    // Not understood: it says how else to answer, and the question still waits for the key.
    ask("m1", "req-3");
    // Two texts have to finish before it listens: the spoken confirmation of the last answer, and
    // then the new question.
    speech->finishNext();
    speech->finishNext();
    settle();
    ASSERT_TRUE(recorder->isRecording());
    recognition.texts.insert(QFileInfo(mic.files.last()).fileName(), "what was that");
    clock.advance(HandsFree::answerWindowMs);
    waitUntil(clock, [&] { return !recorder->isTranscribing(); }, 5000);
    EXPECT_EQ(speech->said.last().text,
              "I didn't catch that. Answer in the notch, or hold Control Alt Space and say allow or deny.");
    EXPECT_EQ(hands->answering(), (Approval{"m1", "req-3"}));
    // With the key held, words that are no answer go to the team; in the window after a question
    // they must not, as nobody chose to send them.
    EXPECT_TRUE(room->sent.isEmpty());
}

TEST_F(HandsFreeVoiceTest, AQuestionEndingWhileTheKeyIsHeldStartsNoSecondRecording)
{
    ask("m1", "req-1");
    keys.registered()->press();
    QCoreApplication::processEvents();
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_GE(speech->stops, 1) << "the key silences the speech at once";
    // Calls directly what the end of the question leads to. With a recording already running it
    // must do nothing, so the microphone count stays at 1.
    hands->listenForAnswer();
    EXPECT_EQ(mic.made, 1);
}

TEST_F(HandsFreeVoiceTest, TheKeyDoesNothingWhileARecordingIsHeard)
{
    // Keeps the recognition from finishing, so the recorder stays in its transcribing state while
    // the key is pressed again.
    recognition.holdAnswers = true;
    keys.registered()->press();
    QCoreApplication::processEvents();
    keys.registered()->release();
    ASSERT_TRUE(recorder->isTranscribing());
    keys.registered()->press();
    QCoreApplication::processEvents();
    EXPECT_EQ(mic.made, 1);
    EXPECT_FALSE(recorder->isRecording());
    // Lets the held recognition finish, so that none is left open when the fixture is torn down.
    recognition.answerAll();
}

TEST_F(HandsFreeVoiceTest, EventsAreReadAloudOnlyInAVoiceSessionOrWhenAlwaysOn)
{
    const TeamRoomEvent said{TeamRoomEvent::Kind::said, "Codex", {}, "Fixed it.\nFiles: a.cpp\n```\nmake\n```"};
    // With no voice session and the setting off, the speech factory isn't even called, which is
    // why the pointer is still null.
    room->voiceSession = false;
    room->events(said);
    EXPECT_EQ(speech, nullptr) << "nothing read aloud, and the speech engine not even loaded";

    Defaults::suite().setBoolean("teamAlwaysSpeak", true);
    room->events(said);
    room->events({TeamRoomEvent::Kind::handoff, "Claude", "Codex", "Write the tests"});
    room->events({TeamRoomEvent::Kind::note, {}, {}, "Codex stopped"});
    room->events({TeamRoomEvent::Kind::done, {}, {}, {}});
    // Four events give three texts: "done" has nothing to say, and the reply loses its Files line
    // and its code.
    EXPECT_EQ(speech->texts(), QStringList({"Codex: Fixed it.", "Claude asked Codex: Write the tests", "Codex stopped"}));
}

TEST_F(HandsFreeVoiceTest, SpeechTakesTheTextsLanguageElseTheRecognitionLanguage)
{
    detected = QStringLiteral("tr");
    room->events({TeamRoomEvent::Kind::note, {}, {}, "Tamam"});
    EXPECT_EQ(speech->said.last().language, "tr");
    // With no language detected, the voice setting decides, and only the part before the dash is
    // used: "de-DE" becomes "de".
    detected.reset();
    Defaults::suite().setString("voiceLanguage", "de-DE");
    room->events({TeamRoomEvent::Kind::note, {}, {}, "ok"});
    EXPECT_EQ(speech->said.last().language, "de");
}

TEST_F(HandsFreeVoiceTest, TheChimeIsBuiltOnceAndPlayedAtHalfVolume)
{
    room->chime();
    // The second chime plays the same sound object again: made stays at 1 while plays reaches 2.
    room->chime();
    EXPECT_EQ(sound.made, 1);
    EXPECT_EQ(sound.plays, 2);
    EXPECT_EQ(sound.volume, 0.5);
    EXPECT_EQ(sound.wav, HandsFree::chimeWav());
}

TEST_F(HandsFreeVoiceTest, TheTalkKeyFollowsItsSwitchAndTheAgentsFeature)
{
    ASSERT_NE(keys.registered(), nullptr);
    EXPECT_EQ(HandsFree::talkKeySymbols(), "Ctrl+Alt+Space");
    Defaults::suite().setBoolean("teamTalkKey", false);
    // Changing the setting alone does nothing to the key here; updateTalkKey() reads it and lets
    // the key go or takes it.
    hands->updateTalkKey();
    EXPECT_EQ(keys.registered(), nullptr);
    Defaults::suite().setBoolean("teamTalkKey", true);
    bool wanted = false;
    // Captures wanted by reference, so changing the variable changes what the next update sees.
    // The key needs both the setting and this answer.
    hands->isWanted = [&] { return wanted; };
    hands->updateTalkKey();
    EXPECT_EQ(keys.registered(), nullptr);
    wanted = true;
    hands->updateTalkKey();
    ASSERT_NE(keys.registered(), nullptr);
    // Counted before a further update that changes nothing, to show that a key already held is
    // left alone and not registered again.
    const int held = keys.registered()->registrations;
    hands->updateTalkKey();
    EXPECT_EQ(keys.registered()->registrations, held) << "never held twice";
}

TEST_F(HandsFreeVoiceTest, ATakenKeyFallsBackToSuperAndSaysSo)
{
    keys.plainTaken = true;
    // SetUp has already registered the plain key, so a new object has to start after plainTaken is
    // set to meet the refusal.
    make();
    ASSERT_NE(keys.registered(), nullptr);
    EXPECT_TRUE(keys.registered()->withSuper);
    EXPECT_EQ(HandsFree::talkKeySymbols(), "Ctrl+Alt+Super+Space");
    EXPECT_TRUE(HandsFree::talkKeyTaken());
    EXPECT_EQ(hands->talkKey().spokenName(), "Control Alt Super Space");
}

TEST_F(HandsFreeVoiceTest, TheKeyTestHookOnlyLogs)
{
    // Set after make(), so this also shows that the argument is looked up when the key is pressed
    // and not only at the start.
    setLaunchArguments({"-NotchDefaultsSuite", "OmbrelTests", "-NotchTalkKeyTest", "YES"});
    keys.registered()->press();
    QCoreApplication::processEvents();
    EXPECT_TRUE(logLines.contains("Ombrel: talk key down"));
    EXPECT_EQ(mic.made, 0);
}

} // namespace
