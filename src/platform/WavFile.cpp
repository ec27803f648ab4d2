/*
 * Fills a zeroed 44-byte header in place, little-endian on any host, and returns it with the
 * samples appended.
 */
#include "platform/WavFile.h"

#include <QtEndian>

#include <cstring>

QByteArray monoWav(const QByteArray &pcm, quint32 rate)
{
    QByteArray wav(44, '\0');
    char *out = wav.data();
    const auto put16 = [out](int at, quint16 value) { qToLittleEndian(value, out + at); };
    const auto put32 = [out](int at, quint32 value) { qToLittleEndian(value, out + at); };
    std::memcpy(out, "RIFF", 4);
    // Counts what follows this field: 100 bytes of samples give 136 in a 144-byte file.
    put32(4, quint32(36 + pcm.size()));
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(out + 36, "data", 4);
    put32(40, quint32(pcm.size()));
    return wav + pcm;
}
