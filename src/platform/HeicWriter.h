#pragma once

#include <QString>

class QImage;

// Writes `image` to `path` as HEIC (HEVC, 8-bit RGB) at `quality` (0...100), through libheif in the
// library the app opens at the first HEIC written (see platform/AppLibrary.h); Qt has no writer for
// it. False when the library, its encoder or the write fails.
bool writeHeic(const QImage &image, const QString &path, int quality);

// The library's entry (see platform/AppLibrary.h), which writeHeic calls.
extern "C" __attribute__((visibility("default"))) bool ombrel_write_heic(const QImage &image, const QString &path,
                                                                         int quality);
