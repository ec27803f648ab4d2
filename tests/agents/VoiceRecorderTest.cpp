/*
 * Drives a voice recorder from start to finished text, with a fake microphone and a fake
 * recogniser whose answers the tests choose. The fixture builds the recorder on the test's data
 * folder, and the helpers start a recording and stop it again. A start is answered through the
 * event loop, so a test that needs a running recording must let events run first. The failure
 * tests look at the recorder's problem text and at whether the sound file is still on disk. The
 * last test swaps the fake recogniser for PocketSphinx.
 */
#include "agents/VoiceRecorder.h"

#include "platform/Defaults.h"
#include "platform/recognition/PocketSphinxRecognizer.h"

#include "FakeAgents.h"
#include "FakeVoice.h"
#include "SpeechFixtures.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Result = std::optional<VoiceRecorder::Recording>;

class VoiceRecorderTest : public DataFolderTest
{
protected:
    // The base set-up comes first because the recorder is built on dataDir(). The language and the
    // fake recogniser are in place before the recorder exists, so it never meets the real ones.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        setLaunchArguments({"-NotchDefaultsSuite", "OmbrelTests"});
        Defaults::suite().setString("voiceLanguage", "en-US");
        recognition.install();
        recorder = std::make_unique<VoiceRecorder>(dataDir(), mic.factory());
    }
    // Runs the set-up backwards: the recorder goes while its recogniser and data folder are still
    // there.
    void TearDown() override
    {
        recorder.reset();
        FakeRecognition::uninstall();
        DataFolderTest::TearDown();
    }

    // Starts a recording and lets the start's answer arrive.
    void record()
    {
        // The answer to start() is queued, so isRecording() turns true only after the events have
        // run. A failed ASSERT here leaves this helper but not the test that called it.
        recorder->start();
        QCoreApplication::processEvents();
        ASSERT_TRUE(recorder->isRecording());
    }

    // Stops and waits for what the stop gives.
    Result stopAndWait()
    {
        // Two optionals are nested: the outer one tells whether the callback ran, the inner one
        // whether it brought a recording. A timeout after 5000 ms and an empty answer both come
        // back as nullopt.
        std::optional<Result> got;
        recorder->stop([&](const Result &r) { got = r; });
        waitUntil(clock, [&] { return got.has_value(); }, 5000);
        return got.value_or(std::nullopt);
    }

    // Needs at least one recording made before, as last() must not be called on an empty list.
    QString lastFileName() const { return QFileInfo(mic.files.last()).fileName(); }

    FakeMicrophone mic;
    FakeRecognition recognition;
    std::unique_ptr<VoiceRecorder> recorder;
};

TEST_F(VoiceRecorderTest, ARecordingBecomesItsFileNameAndTrimmedText)
{
    record();
    EXPECT_EQ(recorder->startedAt(), clock.now());
    ASSERT_EQ(mic.files.size(), 1);
    const QFileInfo file(mic.files.first());
    EXPECT_EQ(file.absolutePath(), QDir(dataDir() + "/Chat/Voice").absolutePath());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.m4a$")
                    .match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    // The fake finds its text by file name, so the text can be added only once the recording has
    // its name. The blanks and the newline around it show that the recorder trims.
    recognition.texts.insert(file.fileName(), "  fix the login page\n");

    // Attached before the stop, so that it sees both the switch to transcribing and the switch
    // back.
    QSignalSpy transcribing(recorder.get(), &VoiceRecorder::transcribingChanged);
    const Result result = stopAndWait();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->file, file.fileName());
    EXPECT_EQ(result->text, "fix the login page");
    EXPECT_EQ(transcribing.count(), 2) << "on while it was heard, off after";
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->isTranscribing());
    EXPECT_FALSE(recorder->startedAt().has_value());
    EXPECT_TRUE(QFile::exists(file.filePath())) << "the recording stays for playing back";
}

TEST_F(VoiceRecorderTest, FailuresLeaveTheirSentenceInProblem)
{
    struct Case
    {
        const char *name;
        std::optional<QString> failure;
        QString language;
        QString problem;
        bool fileStays;
    };
    // The rows differ in where the failure arises: no text is registered for the first file, the
    // recogniser reports an error in the second, and German has no model in the third. The sound
    // file outlives each of them.
    const Case cases[] = {
        {"silence", std::nullopt, "en-US", "Nothing was heard.", true},
        {"recognition failed", "the audio could not be decoded", "en-US",
         "Couldn't turn it into text: the audio could not be decoded", true},
        {"no model for the language", std::nullopt, "de-DE",
         "This computer can't recognise German speech. Pick another language in Settings › AI.", true},
    };
    // One recorder serves the whole table, so each round also shows that the sentence of the round
    // before is replaced.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recognition.failure = c.failure;
        Defaults::suite().setString("voiceLanguage", c.language);
        record();
        const QString file = mic.files.last();
        EXPECT_FALSE(stopAndWait().has_value());
        EXPECT_EQ(recorder->problem(), c.problem);
        EXPECT_EQ(QFile::exists(file), c.fileStays);
        EXPECT_FALSE(recorder->isTranscribing());
    }
}

TEST_F(VoiceRecorderTest, AMicrophoneThatDoesNotStartSaysSo)
{
    mic.works = false;
    recorder->start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->problem(), "The microphone didn't start.");
    // The next start clears it.
    mic.works = true;
    // The old problem is gone as soon as start() returns, before the microphone's answer is in.
    recorder->start();
    EXPECT_FALSE(recorder->problem().has_value());
}

TEST_F(VoiceRecorderTest, StartsAreNotRepeatedAndAStopOrCancelBeforeTheAnswerWins)
{
    recorder->start();
    recorder->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(mic.made, 1);
    recorder->cancel();
    EXPECT_FALSE(recorder->isRecording());

    // The cancel comes while the answer is still queued. The count of microphones stays at 1, so
    // none is made until that answer is handled.
    recorder->start();
    recorder->cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder->isRecording()) << "the late answer does nothing";
    EXPECT_EQ(mic.made, 1);

    recorder->setProblem("earlier");
    recorder->start();
    // Set a second time because start() clears the problem. Without this line the last check could
    // not tell whether the stop had left it alone.
    recorder->setProblem("earlier");
    EXPECT_FALSE(stopAndWait().has_value()) << "a stop before the answer gives nothing";
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->problem(), "earlier") << "a stop with nothing to stop leaves the problem";
}

TEST_F(VoiceRecorderTest, CancelDeletesTheRecordingOnceTheRecorderLetsGo)
{
    // With slow stops the microphone holds on to its file after cancel(), and the deletion has to
    // wait until finishPendingStops() lets the stop complete.
    mic.slowStops = true;
    record();
    const QString file = mic.files.last();
    recorder->cancel();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(QFile::exists(file));
    mic.finishPendingStops();
    EXPECT_FALSE(QFile::exists(file));
    QCoreApplication::processEvents();
}

TEST_F(VoiceRecorderTest, TwoTranscriptionsAtOnceAreBothWaitedFor)
{
    // Answers pile up in held until the test calls them, which keeps two transcriptions open
    // together. The recorder therefore can't clear its transcribing state on the first answer, but
    // must wait until none is outstanding.
    recognition.holdAnswers = true;
    std::optional<Result> first, second;
    record();
    recognition.texts.insert(lastFileName(), "first");
    recorder->stop([&](const Result &r) { first = r; });
    EXPECT_TRUE(recorder->isTranscribing());
    record(); // a new recording while the first is still heard
    recognition.texts.insert(lastFileName(), "second");
    recorder->stop([&](const Result &r) { second = r; });
    ASSERT_EQ(recognition.held.size(), 2);

    recognition.held.takeFirst()();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(recorder->isTranscribing()) << "the second is still being heard";
    recognition.answerAll();
    // Checks both layers: the callback ran, and it brought a recording.
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->text, "second");
    EXPECT_FALSE(recorder->isTranscribing());
}

TEST_F(VoiceRecorderTest, ARecordingThatBreaksOffIsDropped)
{
    record();
    const QString file = mic.files.last();
    ASSERT_TRUE(mic.last);
    // The break comes from the microphone's side, without a stop or cancel. The recorder must end
    // the recording by itself and delete the file, and a later stop finds nothing to give.
    mic.last->breakOff();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->problem(), "The microphone didn't start.");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(stopAndWait().has_value());
}

// The recording that pocketsphinx-testdata ships, decoded and recognised for real.
TEST_F(VoiceRecorderTest, TheTestRecordingIsTranscribedOnThisComputer)
{
    if (PocketSphinx::modelFolder().isEmpty())
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    QFile raw(kGoForwardRecording);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << "pocketsphinx-testdata is installed by scripts/install-deps.sh";
    writeFile("goforward.wav", wavOf(raw.readAll()));
    // The fake has to go before PocketSphinx is installed, or its prepared answers would be used.
    // TearDown uninstalls the fake once more.
    FakeRecognition::uninstall();
    PocketSphinx::install();
    std::optional<VoiceRecorder::Transcript> got;
    VoiceRecorder::transcribe(path("goforward.wav"), [&](const VoiceRecorder::Transcript &t) { got = t; });
    ASSERT_TRUE(waitUntil(clock, [&] { return got.has_value(); }, 60000));
    EXPECT_EQ(got->text, "go forward ten meters") << got->failure.toStdString();

    // A recording that cannot be read is a failure, not silence.
    writeFile("broken.m4a", "not audio at all");
    // Without the reset the wait would end at once on the transcript of the first file.
    got.reset();
    VoiceRecorder::transcribe(path("broken.m4a"), [&](const VoiceRecorder::Transcript &t) { got = t; });
    ASSERT_TRUE(waitUntil(clock, [&] { return got.has_value(); }, 60000));
    EXPECT_FALSE(got->text.has_value());
    EXPECT_TRUE(got->failure.startsWith("Couldn't turn it into text: ")) << got->failure.toStdString();
}

} // namespace
