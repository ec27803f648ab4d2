/*
 * Renders the first page of a PDF as PNG bytes in memory, and answers each failure on the way, a
 * locked or empty document included, with an empty array.
 */
#include "platform/PdfPages.h"

#include <QBuffer>
#include <QImage>

#include <poppler-qt6.h>

#include <algorithm>

QByteArray ombrel_pdf_first_page_png(const QString &path, int pixels)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {};
    // Page sizes are in points, 72 to the inch.
    const QSizeF size = page->pageSizeF();
    const double longer = std::max(size.width(), size.height());
    if (longer <= 0)
        return {};
    // A page of 612 by 792 points at 396 pixels gives 72 * 396 / 792 = 36 dpi, so the longer side
    // gets the asked size.
    const double dpi = 72.0 * pixels / longer;
    const QImage image = page->renderToImage(dpi, dpi);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}
