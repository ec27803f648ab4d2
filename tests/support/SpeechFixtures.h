#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// pocketsphinx-testdata's recording of "go forward ten meters": raw 16 kHz mono 16-bit samples.
inline const QString kGoForwardRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

// Raw 16 kHz mono 16-bit samples with the 44-byte header of a WAV file in front.
inline QByteArray wavOf(const QByteArray &pcm)
{
    QByteArray header;
    auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        header.append(reinterpret_cast<const char *>(&le), 4);
    };
    auto u16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        header.append(reinterpret_cast<const char *>(&le), 2);
    };
    header.append("RIFF");
    u32(quint32(36 + pcm.size()));
    header.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(16000);
    u32(32000);
    u16(2);
    u16(16);
    header.append("data");
    u32(quint32(pcm.size()));
    return header + pcm;
}
