#pragma once

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

// The 44-byte header of a 16-bit mono PCM WAV file at `rate` with `dataBytes` of samples.
inline void expectMonoWavHeader(const QByteArray &wav, quint32 rate, quint32 dataBytes)
{
    ASSERT_GE(wav.size(), 44);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(4), 36 + dataBytes);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1);
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u32(24), rate);
    EXPECT_EQ(u32(28), rate * 2);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(40), dataBytes);
}
