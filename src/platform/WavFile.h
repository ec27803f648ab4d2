#pragma once

#include <QByteArray>

// A WAV file of 16-bit mono PCM: the 44-byte header, then `pcm` (little-endian samples).
QByteArray monoWav(const QByteArray &pcm, quint32 rate);
