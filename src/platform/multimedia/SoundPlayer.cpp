/*
 * Plays a short WAV sound from memory. The maker checks the header, reads the format from fixed
 * offsets and copies out the samples; the player then feeds them to an audio sink through a buffer
 * and can replay them.
 */
#include "platform/SoundPlayer.h"
#include "platform/MediaEngines.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>

namespace {

class SystemSoundPlayer final : public SoundPlayer
{
public:
    SystemSoundPlayer(const QAudioFormat &format, QByteArray samples)
        : m_samples(std::move(samples))
        , m_sink(QMediaDevices::defaultAudioOutput(), format)
    {
        m_buffer.setBuffer(&m_samples);
    }

    bool isPlaying() const override { return m_sink.state() == QAudio::ActiveState; }

    void play(double volume) override
    {
        m_sink.stop();
        // Reopening puts the buffer back at its start, so a second play() repeats the whole sound.
        m_buffer.close();
        m_buffer.open(QIODevice::ReadOnly);
        m_sink.setVolume(volume);
        m_sink.start(&m_buffer);
    }

    void stop() override { m_sink.stop(); }

private:
    // Order matters: members go in reverse, so the sink ends before the buffer it reads, and the
    // buffer before its bytes.
    QByteArray m_samples;
    QBuffer m_buffer;
    QAudioSink m_sink;
};

} // namespace

SoundPlayer *ombrel_make_sound_player(const QByteArray &wav)
{
    // Only the plain form: a 44-byte header, PCM, 16 bits.
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 8) != "WAVEfmt " || wav.mid(36, 4) != "data")
        return nullptr;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    if (u16(20) != 1 || u16(34) != 16 || u16(22) == 0)
        return nullptr;
    // A header may claim more than is there: 1000 bytes claimed in a 544-byte file gives 500.
    const qint64 size = std::min<qint64>(u32(40), wav.size() - 44);
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(int(u32(24)));
    format.setChannelCount(u16(22));
    format.setSampleFormat(QAudioFormat::Int16);
    return new SystemSoundPlayer(format, wav.mid(44, size));
}
