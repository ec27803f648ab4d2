#include "tools/textgrab/TextGrabber.h"

#include "FakePasteboard.h"
#include "TestEnvironment.h"
#include "platform/ScreenRegionPicker.h"
#include "platform/SpeechVoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FakePicker final : public ScreenRegionPicker
{
public:
    bool canReadScreen() override { return readable; }
    void pick(const QString &path, std::function<void(bool)> done) override
    {
        paths.append(path);
        pending = std::move(done);
    }
    bool readable = true;
    QStringList paths;
    std::function<void(bool)> pending;
};

class FakeHotKey final : public GlobalHotKey
{
public:
    Result registerKey() override
    {
        ++registrations;
        registered = answer == Result::registered;
        return answer;
    }
    void unregisterKey() override { registered = false; }
    bool isRegistered() const override { return registered; }
    void press() { Q_EMIT pressed(); }
    Result answer = Result::registered;
    bool registered = false;
    int registrations = 0;
};

class FakeVoice final : public SpeechVoice
{
public:
    void speak(const QString &text, const std::optional<QString> &) override
    {
        spoken.append(text);
        if (refuseWith)
            Q_EMIT failed(*refuseWith);
    }
    void stop() override { ++stops; }
    void start() { Q_EMIT started(); }
    void finish() { Q_EMIT finished(); }
    void breakOff(const QString &reason) { Q_EMIT failed(reason); }
    QStringList spoken;
    int stops = 0;
    // An engine that can't speak at all answers every text with this.
    std::optional<QString> refuseWith;
};

class TextGrabberTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        auto key = std::make_unique<FakeHotKey>();
        hotKey = key.get();
        grabber = std::make_unique<TextGrabber>(pasteboard, std::move(key), fixturesDir() + QStringLiteral("/bin/text-grab-child"));
        auto fakePicker = std::make_unique<FakePicker>();
        picker = fakePicker.get();
        grabber->setPicker(std::move(fakePicker));
        grabber->setVoiceFactory([this] {
            auto v = std::make_unique<FakeVoice>();
            voice = v.get();
            return v;
        });
        grabber->notice = [this](const QString &text) { notices.append(text); };
        QFile::remove(callsLog());
    }

    static QString callsLog() { return QDir::temp().filePath(QStringLiteral("text-grab-calls.log")); }
    QStringList calls() const
    {
        QFile file(callsLog());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString image(const QString &name, const QByteArray &words)
    {
        const QString file = QDir(homeDir()).filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(words);
        return file;
    }
    bool waitUntilRead()
    {
        return QTest::qWaitFor([this] { return grabber->state().phase != TextGrabber::Phase::reading; }, 10000);
    }

    FakePasteboard pasteboard;
    FakeHotKey *hotKey = nullptr;
    FakePicker *picker = nullptr;
    FakeVoice *voice = nullptr;
    std::unique_ptr<TextGrabber> grabber;
    QStringList notices;
};

using Phase = TextGrabber::Phase;

} // namespace

TEST_F(TextGrabberTest, FinishedTextsAreCopiedCountedAndKeptEightDeep)
{
    struct Case
    {
        const char *text;
        int words;
        const char *notice;
    };
    const Case cases[] = {
        {"word", 1, "Text copied \u00B7 1 word"},
        {"two words", 2, "Text copied \u00B7 2 words"},
        {"two\nlines", 2, "Text copied \u00B7 2 words"},
        {"  runs   of\n\n spaces ", 3, "Text copied \u00B7 3 words"},
    };
    for (const Case &c : cases) {
        grabber->finish(QString::fromUtf8(c.text));
        EXPECT_EQ(grabber->state(), (TextGrabber::State{Phase::done, c.words})) << c.text;
        EXPECT_EQ(notices.last(), QString::fromUtf8(c.notice));
        EXPECT_EQ(pasteboard.writes.last(), QString::fromUtf8(c.text));
        EXPECT_EQ(grabber->grabs().first().text, QString::fromUtf8(c.text));
    }
    for (int i = 0; i < 6; ++i)
        grabber->finish(QStringLiteral("grab %1").arg(i));
    ASSERT_EQ(grabber->grabs().size(), TextGrabber::maxGrabs);
    EXPECT_EQ(grabber->grabs().first().text, QStringLiteral("grab 5"));
    EXPECT_EQ(grabber->grabs().last().text, QStringLiteral("two\nlines")) << "the two oldest went";

    const qsizetype writes = pasteboard.writes.size();
    grabber->finish(QString());
    EXPECT_EQ(grabber->state().phase, Phase::nothing);
    EXPECT_EQ(notices.last(), QStringLiteral("No text found"));
    EXPECT_EQ(pasteboard.writes.size(), writes);
    EXPECT_EQ(grabber->grabs().size(), TextGrabber::maxGrabs);
}

TEST_F(TextGrabberTest, ReadingGoesThroughTheChildAndEndsInTextOrNothing)
{
    const QString kept = image(QStringLiteral("words.png"), "Hello there");
    grabber->read(kept, false);
    EXPECT_EQ(grabber->state().phase, Phase::reading);
    ASSERT_TRUE(waitUntilRead());
    EXPECT_EQ(grabber->state(), (TextGrabber::State{Phase::done, 2}));
    EXPECT_EQ(pasteboard.writes.last(), QStringLiteral("Hello there"));
    EXPECT_TRUE(QFileInfo::exists(kept));

    // A child that fails or finds nothing, and an image that is not there, all end as no text.
    for (const QString &path : {image(QStringLiteral("crash.png"), "ignored"), image(QStringLiteral("empty.png"), ""),
                                QDir(homeDir()).filePath(QStringLiteral("missing.png"))}) {
        grabber->read(path, true);
        ASSERT_TRUE(waitUntilRead());
        EXPECT_EQ(grabber->state().phase, Phase::nothing) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_EQ(grabber->grabs().size(), 1);
    EXPECT_EQ(calls().size(), 4);
}

TEST_F(TextGrabberTest, PickingAsksTheScreenAndCleansUpAfterEscape)
{
    picker->readable = false;
    grabber->pick();
    EXPECT_EQ(grabber->state().phase, Phase::needsPermission);
    EXPECT_TRUE(picker->paths.isEmpty());
    picker->readable = true;
    grabber->recheckPermission();
    EXPECT_EQ(grabber->state().phase, Phase::idle);

    // With the panel open, the picker waits for it to close.
    grabber->beforePicking = [] { return true; };
    grabber->pick();
    EXPECT_EQ(grabber->state().phase, Phase::picking);
    EXPECT_TRUE(picker->paths.isEmpty());
    grabber->pick();
    clock.advance(TextGrabber::closeDelayMs);
    ASSERT_EQ(picker->paths.size(), 1);
    const QString shot = picker->paths.first();
    EXPECT_TRUE(QFileInfo(shot).fileName().startsWith(QStringLiteral("tolvane-grab-")));
    EXPECT_EQ(QFileInfo(shot).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    std::exchange(picker->pending, nullptr)(false);
    EXPECT_EQ(grabber->state().phase, Phase::idle);
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(pasteboard.writes.isEmpty());
    // recheckPermission changes nothing outside needsPermission.
    grabber->recheckPermission();
    EXPECT_EQ(grabber->state().phase, Phase::idle);

    // A saved region is read and removed.
    grabber->beforePicking = nullptr;
    grabber->pick();
    ASSERT_EQ(picker->paths.size(), 2);
    QFile file(picker->paths.last());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("grabbed words");
    file.close();
    std::exchange(picker->pending, nullptr)(true);
    ASSERT_TRUE(waitUntilRead());
    EXPECT_EQ(grabber->state(), (TextGrabber::State{Phase::done, 2}));
    EXPECT_FALSE(QFileInfo::exists(picker->paths.last()));
}

TEST_F(TextGrabberTest, ClipboardPicturesPassThroughPrivateTemporaryFiles)
{
    EXPECT_FALSE(grabber->pasteImage());
    EXPECT_EQ(grabber->state().phase, Phase::idle);

    pasteboard.picture = "pasted words";
    ASSERT_TRUE(grabber->pasteImage());
    ASSERT_TRUE(waitUntilRead());
    EXPECT_EQ(pasteboard.writes.last(), QStringLiteral("pasted words"));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_TRUE(QFileInfo(calls().first()).fileName().startsWith(QStringLiteral("tolvane-paste-")));
    EXPECT_FALSE(QFileInfo::exists(calls().first()));

    ASSERT_TRUE(grabber->readImageData("dropped"));
    ASSERT_TRUE(waitUntilRead());
    EXPECT_TRUE(QFileInfo(calls().last()).fileName().startsWith(QStringLiteral("tolvane-drop-")));
    EXPECT_FALSE(QFileInfo::exists(calls().last()));
}

TEST_F(TextGrabberTest, HotKeyComesAndGoesAndATakenKeyIsSaidOnce)
{
    grabber->registerHotKey();
    grabber->registerHotKey();
    EXPECT_EQ(hotKey->registrations, 1);
    EXPECT_TRUE(grabber->isHotKeyRegistered());
    hotKey->press();
    hotKey->press();
    EXPECT_TRUE(picker->paths.isEmpty());
    QCoreApplication::processEvents();
    // The second press came while picking.
    EXPECT_EQ(picker->paths.size(), 1);
    grabber->unregisterHotKey();
    EXPECT_FALSE(grabber->isHotKeyRegistered());

    hotKey->answer = GlobalHotKey::Result::taken;
    grabber->registerHotKey();
    grabber->registerHotKey();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Ctrl+Shift+2 is taken by another program; use the Grab Text button")});
}

TEST_F(TextGrabberTest, WarmUpRunsOnceTwentySecondsAfterTheFirstPrepare)
{
    grabber->prepare();
    grabber->prepare();
    clock.advance(TextGrabber::warmUpDelayMs - 1);
    grabber->prepare();
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !calls().isEmpty(); }, 10000));
    clock.advance(TextGrabber::warmUpDelayMs * 2);
    QTest::qWait(50);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("warm")});
    EXPECT_EQ(grabber->state().phase, Phase::idle);
}

// However the speech fails (no engine, an error part way, or no sound ever starting), the
// reading ends, the stop button goes and the person is told why; speech that started is
// waited for as long as it lasts.
TEST_F(TextGrabberTest, ReadingAloudEndsWhenTheSpeechFails)
{
    grabber->finish(QStringLiteral("some text"));
    const TextGrabber::Grab grab = grabber->grabs().at(0);
    notices.clear();

    // No engine: the answer comes at once.
    grabber->toggleReading(grab);
    grabber->toggleReading(grab); // the voice is made on first use
    voice->refuseWith = QStringLiteral("Connection to speech-dispatcher failed");
    grabber->toggleReading(grab);
    EXPECT_EQ(grabber->speaking(), std::nullopt);
    EXPECT_EQ(notices, QStringList{"Couldn't read it aloud: Connection to speech-dispatcher failed"});
    voice->refuseWith.reset();
    notices.clear();

    // An error part way.
    grabber->toggleReading(grab);
    voice->start();
    voice->breakOff(QStringLiteral("the audio device went away"));
    EXPECT_EQ(grabber->speaking(), std::nullopt);
    EXPECT_EQ(notices, QStringList{"Couldn't read it aloud: the audio device went away"});
    notices.clear();

    // Nothing ever heard: the bound ends it.
    const int stops = voice->stops;
    grabber->toggleReading(grab);
    clock.advance(TextGrabber::speechStartMs - 1);
    EXPECT_EQ(grabber->speaking(), grab.id);
    EXPECT_TRUE(notices.isEmpty());
    clock.advance(1);
    EXPECT_EQ(grabber->speaking(), std::nullopt);
    EXPECT_EQ(voice->stops, stops + 1) << "the engine is told to stop";
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith("Couldn't read it aloud: ")) << notices.first().toStdString();
    notices.clear();

    // Speech that started takes its time and ends by itself, quietly.
    grabber->toggleReading(grab);
    voice->start();
    clock.advance(TextGrabber::speechStartMs * 6);
    EXPECT_EQ(grabber->speaking(), grab.id);
    voice->finish();
    EXPECT_EQ(grabber->speaking(), std::nullopt);
    // A stop by the person leaves no bound behind.
    grabber->toggleReading(grab);
    grabber->toggleReading(grab);
    clock.advance(TextGrabber::speechStartMs * 2);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(TextGrabberTest, OneGrabIsReadAloudAtATime)
{
    grabber->finish(QStringLiteral("first text"));
    grabber->finish(QStringLiteral("second text"));
    const TextGrabber::Grab second = grabber->grabs().at(0);
    const TextGrabber::Grab first = grabber->grabs().at(1);

    grabber->toggleReading(first);
    EXPECT_EQ(grabber->speaking(), first.id);
    grabber->toggleReading(second);
    EXPECT_EQ(grabber->speaking(), second.id);
    EXPECT_EQ(voice->spoken, (QStringList{QStringLiteral("first text"), QStringLiteral("second text")}));
    grabber->toggleReading(second);
    EXPECT_EQ(grabber->speaking(), std::nullopt);
    EXPECT_EQ(voice->stops, 1);

    grabber->toggleReading(first);
    voice->finish();
    EXPECT_EQ(grabber->speaking(), std::nullopt);

    grabber->toggleReading(first);
    grabber->remove(first);
    EXPECT_EQ(grabber->speaking(), std::nullopt);
    EXPECT_EQ(voice->stops, 2);
    ASSERT_EQ(grabber->grabs().size(), 1);
    EXPECT_EQ(grabber->grabs().first().id, second.id);
}
