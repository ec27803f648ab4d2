#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Plays one sound held in memory (a WAV file's bytes). Silent where no sound server runs.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual bool isPlaying() const = 0;
    // From the start, at a volume of 0...1.
    virtual void play(double volume) = 0;
    virtual void stop() = 0;
};

// Makes a player for a WAV file's bytes; null when the bytes can't be played.
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>(const QByteArray &wav)>;

// The system's: 16-bit PCM WAV played through the default audio output.
std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(const QByteArray &wav);
