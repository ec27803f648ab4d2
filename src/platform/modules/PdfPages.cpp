#include "platform/PdfPages.h"

#include "platform/AppLibrary.h"

// Poppler and what it brings (NSS, OpenJPEG, LCMS) stay unloaded until the first PDF is drawn.
QByteArray pdfFirstPagePng(const QString &path, int pixels)
{
    static const auto draw = AppLibrary::entryOf<QByteArray (*)(const QString &, int)>(AppLibrary::pdfFileName,
                                                                                       AppLibrary::pdfPageSymbol);
    return draw ? draw(path, pixels) : QByteArray();
}
