/*
 * Implements the pixel grid: clipped painting, a one-pixel outline, recolouring, and copying to
 * and from images. The grid is one row-major vector, so pixel (x, y) sits at y * width + x and
 * each method must keep its coordinates in range before indexing. The word 0 means empty
 * throughout: outlining fills only such pixels, and recolouring passes over them.
 */
#include "ambient/PixelCanvas.h"

#include <cmath>
#include <cstring>

// Negative sizes become 0. The vector is sized from the two members, which works because they are
// declared before it.
PixelCanvas::PixelCanvas(int width, int height, uint32_t fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(size_t(m_width) * size_t(m_height), fill)
{
}

std::optional<PixelCanvas> PixelCanvas::fromImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage converted = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (converted.isNull())
        return std::nullopt;
    PixelCanvas canvas(converted.width(), converted.height());
    // Copied row by row, so nothing depends on how the image lays out its lines; both sides use 4
    // bytes a pixel.
    for (int y = 0; y < canvas.m_height; ++y)
        std::memcpy(canvas.m_pixels.data() + size_t(y) * size_t(canvas.m_width), converted.constScanLine(y),
                    size_t(canvas.m_width) * 4);
    return canvas;
}

uint32_t PixelCanvas::pixel(int x, int y) const
{
    // Outside the grid reads as 0, the same as an empty pixel.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

void PixelCanvas::setPixel(int x, int y, uint32_t color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = color;
}

void PixelCanvas::fillRect(int x, int y, int width, int height, uint32_t color)
{
    if (width <= 0 || height <= 0)
        return;
    const int left = std::max(x, 0);
    // The sum is formed in 64 bits, since x + width could overflow an int; after the minimum it
    // fits again.
    const int right = int(std::min<qint64>(qint64(x) + width, m_width));
    const int top = std::max(y, 0);
    const int bottom = int(std::min<qint64>(qint64(y) + height, m_height));
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            m_pixels[size_t(row) * size_t(m_width) + size_t(column)] = color;
}

void PixelCanvas::plot(const std::vector<std::pair<int, int>> &points, uint32_t color)
{
    for (const auto &[x, y] : points)
        setPixel(x, y, color);
}

void PixelCanvas::fillEllipse(double cx, double cy, double rx, double ry, uint32_t color)
{
    const int left = int(std::floor(cx - rx));
    const int right = int(std::ceil(cx + rx));
    const int top = int(std::floor(cy - ry));
    const int bottom = int(std::ceil(cy + ry));
    for (int y = top; y <= bottom; ++y) {
        // The two halves cancel, leaving y - cy. On the middle row, a centre of 17.5 with radius
        // 7.5 covers columns 10 to 25, and a centre of 19 with radius 3 covers 16 to 22. A zero
        // radius paints nothing, as the test fails for the resulting infinity or NaN.
        const double dy = ((y + 0.5) - cy - 0.5) / ry;
        const double dy2 = dy * dy;
        for (int x = left; x <= right; ++x) {
            const double dx = ((x + 0.5) - cx - 0.5) / rx;
            if (dx * dx + dy2 <= 1)
                setPixel(x, y, color);
        }
    }
}

void PixelCanvas::outline(uint32_t color)
{
    // Without this copy a pixel just coloured would count as painted, and the ring would spread
    // right and down as the scan goes on. Only the four direct neighbours count, so a lone pixel
    // gets a plus shape without corners.
    const std::vector<uint32_t> before = m_pixels;
    const auto at = [&](int x, int y) { return before[size_t(y) * size_t(m_width) + size_t(x)]; };
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (at(x, y) != 0)
                continue;
            if ((x > 0 && at(x - 1, y)) || (x + 1 < m_width && at(x + 1, y)) || (y > 0 && at(x, y - 1))
                || (y + 1 < m_height && at(x, y + 1)))
                m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = color;
        }
    }
}

namespace {

uint32_t clampedByte(double value)
{
    // Range and NaN are settled before the cast, which is undefined for values that do not fit.
    // Fractions are cut off: 254.9 gives 254.
    if (std::isnan(value) || value >= 255)
        return 255;
    if (value < 0)
        return 0;
    return uint32_t(value);
}

} // namespace

void PixelCanvas::recolor(const Recolor &transform)
{
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            uint32_t &word = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
            if (word == 0)
                continue;
            // The transform sees the stored, premultiplied bytes, red in the lowest, and is not
            // told the alpha.
            const Rgb out = transform(x, y, {double(word & 0xff), double((word >> 8) & 0xff), double((word >> 16) & 0xff)});
            word = clampedByte(out.red) | clampedByte(out.green) << 8 | clampedByte(out.blue) << 16 | 0xff000000u;
        }
    }
}

QImage PixelCanvas::makeImage() const
{
    if (m_width == 0 || m_height == 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), m_pixels.data() + size_t(y) * size_t(m_width), size_t(m_width) * 4);
    return image;
}
