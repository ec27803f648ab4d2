#include "assistant/AgentChat.h"
#include "assistant/Dictation.h"
#include "platform/Defaults.h"
#include "platform/recognition/PocketSphinxRecognizer.h"

#include "FakeAgents.h"
#include "SpeechFixtures.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kRecording = kGoForwardRecording;

class DictationTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        PocketSphinx::install();
    }
    void TearDown() override
    {
        setSpeechRecognizerFactory({});
        DataFolderTest::TearDown();
    }
};

TEST_F(DictationTest, TheFileHookDictatesTheRecordingIntoTheAssistantsDraft)
{
    QFile raw(kRecording);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << "pocketsphinx-testdata is installed by scripts/install-deps.sh";
    writeFile("goforward.wav", wavOf(raw.readAll()));
    setLaunchArguments({"-NotchDictateFile", path("goforward.wav"), "-NotchDefaultsSuite", "OmbrelTests"});
    Defaults::suite().setString("voiceLanguage", "en-US");
    AgentChat helper(true, dataDir(), {});
    clock.advance(3000);
    ASSERT_TRUE(helper.dictation().isListening());
    ASSERT_TRUE(waitUntil(clock, [&] { return !helper.dictation().isListening(); }, 60000));
    EXPECT_EQ(helper.draft(), "go forward ten meters");
    EXPECT_FALSE(helper.dictation().problem().has_value());
    EXPECT_TRUE(logLines.contains("Ombrel: dictation: go forward ten meters")) << logLines.join('\n').toStdString();
}

TEST_F(DictationTest, ALanguageWithoutAModelCannotTakeDictation)
{
    Defaults::suite().setString("voiceLanguage", "de-DE");
    Dictation dictation;
    dictation.begin();
    EXPECT_FALSE(dictation.isListening());
    EXPECT_EQ(dictation.problem(), QString("This computer can't take dictation in German. Pick another language in Settings › AI."));
}

} // namespace
