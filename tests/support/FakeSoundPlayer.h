/*
 * Every player made by factory() writes into the one FakeSound, so plays, volume and `playing` are
 * shared: stopping one player makes all of them report silence. The factory and its players hold
 * the FakeSound by address, so it must stay in place and outlive them.
 */
#pragma once

#include "platform/SoundPlayer.h"

#include <memory>

// Players that record their plays; `playing` stands in for a sound still running.
struct FakeSound final
{
    int made = 0;
    int plays = 0;
    double volume = -1;
    bool playing = false;
    bool canPlay = true;
    QByteArray wav;

    SoundPlayerFactory factory()
    {
        return [this](const QByteArray &bytes) -> std::unique_ptr<SoundPlayer> {
            // A refusal changes neither `made` nor `wav`.
            if (!canPlay)
                return nullptr;
            ++made;
            wav = bytes;
            return std::make_unique<Player>(*this);
        };
    }

    class Player final : public SoundPlayer
    {
    public:
        explicit Player(FakeSound &sound) : m_sound(sound) {}
        bool isPlaying() const override { return m_sound.playing; }
        void play(double volume) override
        {
            ++m_sound.plays;
            m_sound.volume = volume;
            m_sound.playing = true;
        }
        void stop() override { m_sound.playing = false; }

    private:
        FakeSound &m_sound;
    };
};
