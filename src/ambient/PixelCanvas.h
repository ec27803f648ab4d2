#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A small grid of colour words for pixel art. A colour word holds the bytes red, green, blue,
// alpha in memory order (written 0xAABBGGRR on this little-endian machine), alpha premultiplied;
// the word 0 is empty. Row 0 is the top row. Every write is clipped per pixel.
class PixelCanvas final
{
public:
    struct Rgb
    {
        double red = 0;
        double green = 0;
        double blue = 0;
    };
    using Recolor = std::function<Rgb(int x, int y, Rgb colour)>;

    PixelCanvas() = default;
    PixelCanvas(int width, int height, uint32_t fill = 0);
    // The pixels of an image in canvas layout; nothing when the image is null.
    static std::optional<PixelCanvas> fromImage(const QImage &image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint32_t> &pixels() const { return m_pixels; }

    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t color);
    void fillRect(int x, int y, int width, int height, uint32_t color);
    void plot(const std::vector<std::pair<int, int>> &points, uint32_t color);
    // Compares the pixel index itself with the centre, so a half-integer centre is symmetric over
    // whole pixels and an integer one has a single middle column.
    void fillEllipse(double cx, double cy, double rx, double ry, uint32_t color);
    // One ring around everything painted: the tests read the grid as it was before the call.
    void outline(uint32_t color);
    // Rewrites every painted pixel, clamped to 0...255 (NaN gives 255) and made opaque.
    void recolor(const Recolor &transform);

    // A copy of the grid as an image that shares nothing with the canvas.
    QImage makeImage() const;

    friend bool operator==(const PixelCanvas &, const PixelCanvas &) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};
