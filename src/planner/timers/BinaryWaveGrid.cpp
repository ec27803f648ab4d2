#include "planner/timers/BinaryWaveGrid.h"

#include <cmath>
#include <numbers>

namespace {

// A wave wider or taller than any screen gets no more digits than this many per side, so a
// wrong size can never ask for a huge grid or bitmap.
constexpr double maxCells = 1024;
constexpr double maxPixels = 16384;

int cellCount(double extent, double cell)
{
    if (!std::isfinite(extent) || !std::isfinite(cell) || extent <= 0 || cell <= 0)
        return 0;
    return int(std::min(std::floor(extent / cell), maxCells));
}

int pixelCount(double points, double scale)
{
    if (!std::isfinite(points) || !std::isfinite(scale) || points <= 0 || scale <= 0)
        return 0;
    return int(std::min(std::ceil(points * scale), maxPixels));
}

} // namespace

const std::array<BinaryWaveTint, 3> &binaryWaveTints()
{
    static const std::array<BinaryWaveTint, 3> tints{{
        {QColor::fromRgbF(0.42f, 0.17f, 0.04f), 0},
        {QColor::fromRgbF(1.0f, 0.5f, 0.12f), 1.6},
        {QColor::fromRgbF(1.0f, 0.74f, 0.38f), 5.0},
    }};
    return tints;
}

QStringList binaryWaveDigits(quint32 seed, QSizeF size, QSizeF cell)
{
    if (!(size.width() > 0) || !(cell.width() > 0) || !(cell.height() > 0))
        return {};
    const int cols = cellCount(size.width(), cell.width());
    const int rows = std::max(1, cellCount(size.height(), cell.height()));
    quint32 state = seed | 1u;
    QStringList grid;
    grid.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QString line;
        line.reserve(cols + 1);
        for (int c = 0; c <= cols; ++c) {
            state ^= state << 13;
            state ^= state >> 17;
            line.append((state & 1u) ? QLatin1Char('1') : QLatin1Char('0'));
            state ^= state << 5;
        }
        grid.append(line);
    }
    return grid;
}

double binaryWaveBlockTop(int rows, double cellHeight, double height)
{
    return (height - rows * cellHeight) / 2;
}

double binaryWavePhase(quint32 seed)
{
    return double(seed % 1000) / 1000.0;
}

double binaryWaveMaskOffset(double elapsed, const BinaryWaveStyle &style, quint32 seed)
{
    if (!(style.seconds > 0) || !std::isfinite(elapsed))
        return -style.length;
    const double loops = elapsed / style.seconds + binaryWavePhase(seed);
    return -style.length + style.length * (loops - std::floor(loops));
}

int binaryWaveBandValue(double x, double y, double power, double length)
{
    if (!(length > 0))
        return 0;
    const double wave = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * (x + 0.9 * y) / length);
    const double v = 255.0 * std::pow(std::clamp(wave, 0.0, 1.0), power);
    return std::clamp(int(v), 0, 255);
}

QImage binaryWaveBandImage(QSizeF size, double power, double length, double scale)
{
    const int width = pixelCount(size.width(), scale);
    const int height = pixelCount(size.height(), scale);
    if (width == 0 || height == 0)
        return {};
    // Every byte of a pixel holds the same value, so the bytes read alike in either channel
    // order; the format is the one the painter composes in, so no frame converts the mask.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int i = 0; i < height; ++i) {
        uchar *line = image.scanLine(i);
        for (int k = 0; k < width; ++k) {
            const auto v = uchar(binaryWaveBandValue(k / scale, i / scale, power, length));
            line[4 * k] = v;
            line[4 * k + 1] = v;
            line[4 * k + 2] = v;
            line[4 * k + 3] = v;
        }
    }
    return image;
}
