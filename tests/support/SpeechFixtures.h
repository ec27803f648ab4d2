#pragma once

#include "platform/WavFile.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

// pocketsphinx-testdata's recording of "go forward ten meters": raw 16 kHz mono 16-bit samples.
inline const QString kGoForwardRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

// Raw 16 kHz mono 16-bit samples with the 44-byte header of a WAV file in front.
inline QByteArray wavOf(const QByteArray &pcm)
{
    return monoWav(pcm, 16000);
}
