/*
 * Stretches a 3 × 3 grid of colours into a smooth backdrop of 240 × 160 pixels. For each pixel and
 * channel, moonlightChannel() runs curve() along the three grid rows, then once down their
 * results, and adds a small dither. makeMoonlight() stores the values as bytes, and
 * moonlightImage() keeps the finished image for later calls.
 */
#include "look/Moonlight.h"

#include "platform/Log.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;
constexpr int kBytesPerRow = kWidth * 4;

// rows top to bottom, columns left to right, components 0–255
constexpr double kGrid[3][3][3] = {
    {{12, 16, 32}, {22, 30, 54}, {66, 80, 112}},
    {{6, 8, 18}, {34, 44, 74}, {24, 32, 58}},
    {{14, 12, 30}, {10, 14, 28}, {4, 5, 12}},
};

// Uniform Catmull-Rom through three values with the end points repeated; s runs 0 to 2.
double curve(double p0, double p1, double p2, double s)
{
    const double p[3] = {p0, p1, p2};
    // Capped at 1 so that s = 2 ends the second segment at t = 1 instead of starting a third and
    // reading past p.
    const int k = std::min(int(std::floor(s)), 1);
    const double t = s - k;
    // With only three values, the outer neighbours are p0 and p2 in both segments.
    const double P0 = p0, P1 = p[k], P2 = p[k + 1], P3 = p2;
    return 0.5 * (2 * P1 + (P2 - P0) * t + (2 * P0 - 5 * P1 + 4 * P2 - P3) * t * t
                  + (-P0 + 3 * P1 - 3 * P2 + P3) * t * t * t);
}

QImage makeMoonlight()
{
    // The loop writes three bytes of each four; the fourth keeps this 255.
    QByteArray bytes(kBytesPerRow * kHeight, char(255));
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The curve can overshoot the grid's values and the dither adds to that, so the
                // clamp must come before the conversion, which drops the fraction.
                const double v = std::clamp(moonlightChannel(x, y, c), 0.0, 255.0);
                data[y * kBytesPerRow + x * 4 + c] = uchar(v);
            }
        }
    }
    // Red, green, blue and an ignored fourth byte: exactly RGBX8888. copy() detaches from the
    // local buffer.
    const QImage image(data, kWidth, kHeight, kBytesPerRow, QImage::Format_RGBX8888);
    QImage owned = image.copy();
    if (owned.isNull())
        logLine(QStringLiteral("could not make the moonlight backdrop; it stays empty"));
    return owned;
}

} // namespace

double moonlightChannel(int x, int y, int c)
{
    // Dividing by the last index, not the size, puts the final column exactly on the grid's edge:
    // x = 239 gives 2.
    const double u = 2.0 * x / (kWidth - 1);
    const double v = 2.0 * y / (kHeight - 1);
    double across[3];
    for (int row = 0; row < 3; ++row)
        across[row] = curve(kGrid[row][0][c], kGrid[row][1][c], kGrid[row][2][c], u);
    // A fixed pattern of seven steps from -0.5 to about 0.36, which breaks up bands in the slow
    // gradients. The same pixel always gets the same offset: x = 1, y = 0, c = 0 gives 3/7 - 0.5.
    const double dither = double((151 * y + 73 * x + 31 * c) % 7) / 7.0 - 0.5;
    return curve(across[0], across[1], across[2], v) + dither;
}

const QImage &moonlightImage()
{
    // Made on the first call. A null image is kept as well, so a failure isn't tried again.
    static const QImage image = makeMoonlight();
    return image;
}
