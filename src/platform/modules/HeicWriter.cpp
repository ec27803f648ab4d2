#include "platform/HeicWriter.h"

#include "platform/AppLibrary.h"

// libheif and its codecs (x265, aom, dav1d, de265) stay unloaded until the first HEIC written.
bool writeHeic(const QImage &image, const QString &path, int quality)
{
    static const auto write = AppLibrary::entryOf<bool (*)(const QImage &, const QString &, int)>(
        AppLibrary::heifFileName, AppLibrary::heicWriterSymbol);
    return write && write(image, path, quality);
}
