#pragma once

#include <QString>

#include <functional>

// The boundary of the Qt Multimedia library the app opens at the first recording, voice message,
// mirror or sound (see platform/AppLibrary.h). It holds no QObject of ours, so the library takes
// none of our symbols; the app wraps these in AudioRecorder and RecordingPlayer. The mirror's
// CameraSession and SoundPlayer cross as they are. Callbacks come on the caller's thread.

// The microphone into a file, as AudioRecorder says.
class RecorderEngine
{
public:
    virtual ~RecorderEngine() = default;
    virtual bool record(const QString &file) = 0;
    virtual void stop(std::function<void()> done) = 0;
    // A recording that had started broke off.
    std::function<void()> onFailed;
};

// An audio file through the default output, as RecordingPlayer says.
class PlayerEngine
{
public:
    virtual ~PlayerEngine() = default;
    virtual bool play(const QString &file) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Played to its end, or broke off.
    std::function<void()> onEnded;
};

class CameraSession;
class QByteArray;
class SoundPlayer;

// The library's entries (see platform/AppLibrary.h): each object is the caller's to delete. A sound
// player is null when the bytes can't be played or there is no audio output.
extern "C" __attribute__((visibility("default"))) RecorderEngine *ombrel_make_audio_recorder();
extern "C" __attribute__((visibility("default"))) PlayerEngine *ombrel_make_recording_player();
extern "C" __attribute__((visibility("default"))) CameraSession *ombrel_make_camera_session();
extern "C" __attribute__((visibility("default"))) SoundPlayer *ombrel_make_sound_player(const QByteArray &wav);
