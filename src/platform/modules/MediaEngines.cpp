/*
 * Makes the recorder, player, camera session and sound player from entry points looked up by name
 * in one multimedia library. Recorder and player engines report through plain callbacks, so a
 * wrapper owns each and turns its callback into a signal; the camera session and the sound player
 * are returned as the library made them. Each lookup sits in a static, so its first result, a
 * failed one included, holds for the rest of the process.
 */
#include "platform/MediaEngines.h"

#include "platform/AppLibrary.h"
#include "platform/AudioRecorder.h"
#include "platform/Camera.h"
#include "platform/RecordingPlayer.h"
#include "platform/SoundPlayer.h"

// Qt Multimedia and GStreamer stay unloaded until the first recording, voice message, mirror or
// sound. Without the library there is no microphone, player, camera or sound, as on a computer
// without the devices.

namespace {

class LoadedAudioRecorder final : public AudioRecorder
{
public:
    // Takes ownership of the engine, which must not be null, as its callback is set at once.
    explicit LoadedAudioRecorder(RecorderEngine *engine)
        : m_engine(engine)
    {
        m_engine->onFailed = [this] { Q_EMIT failed(); };
    }

    bool record(const QString &file) override { return m_engine->record(file); }
    void stop(std::function<void()> done) override { m_engine->stop(std::move(done)); }

private:
    std::unique_ptr<RecorderEngine> m_engine;
};

class LoadedRecordingPlayer final : public RecordingPlayer
{
public:
    explicit LoadedRecordingPlayer(PlayerEngine *engine)
        : m_engine(engine)
    {
        // The engine belongs to this object, so the captured pointer lives as long as the engine
        // that calls it.
        m_engine->onEnded = [this] { Q_EMIT ended(); };
    }

    bool play(const QString &file) override { return m_engine->play(file); }
    void stop() override { m_engine->stop(); }
    bool isPlaying() const override { return m_engine->isPlaying(); }

private:
    std::unique_ptr<PlayerEngine> m_engine;
};

} // namespace

std::unique_ptr<AudioRecorder> makeSystemAudioRecorder()
{
    static const auto make = AppLibrary::entryOf<RecorderEngine *(*)()>(AppLibrary::multimediaFileName,
                                                                        AppLibrary::audioRecorderSymbol);
    // Checked before the wrapper is built, because the wrapper's constructor uses its engine
    // without a test.
    if (!make)
        return nullptr;
    return std::make_unique<LoadedAudioRecorder>(make());
}

std::unique_ptr<RecordingPlayer> makeSystemRecordingPlayer()
{
    static const auto make = AppLibrary::entryOf<PlayerEngine *(*)()>(AppLibrary::multimediaFileName,
                                                                      AppLibrary::recordingPlayerSymbol);
    if (!make)
        return nullptr;
    return std::make_unique<LoadedRecordingPlayer>(make());
}

std::unique_ptr<CameraSession> makeSystemCameraSession()
{
    static const auto make = AppLibrary::entryOf<CameraSession *(*)()>(AppLibrary::multimediaFileName,
                                                                       AppLibrary::cameraSessionSymbol);
    return std::unique_ptr<CameraSession>(make ? make() : nullptr);
}

std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(const QByteArray &wav)
{
    static const auto make = AppLibrary::entryOf<SoundPlayer *(*)(const QByteArray &)>(AppLibrary::multimediaFileName,
                                                                                       AppLibrary::soundPlayerSymbol);
    // Null has two sources here: no entry point, or a maker that turns the sound down, for
    // instance for a WAV form it doesn't read.
    return std::unique_ptr<SoundPlayer>(make ? make(wav) : nullptr);
}
