/*
 * Approximates a gaussian blur with repeated box averages on a converted copy, leaving the
 * caller's image as it was. Each pass slides a running sum along a line, so a step costs the same
 * whatever the radius.
 */
#include "look/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box pass of half-width `r` along rows (or columns), on all four channels.
void boxPass(QImage &image, int r, bool rows)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    // Results are written in place, while the sum still has to subtract original values behind the
    // current pixel, hence this copy.
    std::vector<quint32> line(static_cast<size_t>(length));
    const int span = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> quint32 & {
            return rows ? reinterpret_cast<quint32 *>(image.scanLine(l))[i]
                        : reinterpret_cast<quint32 *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            // Pixels beyond the edge add nothing but still count in `span`, so borders fade: with
            // r = 1, a row of 90s starts with (0 + 90 + 90) / 3 = 60.
            if (i < 0 || i >= length)
                return;
            const quint32 v = line[size_t(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((v >> (8 * c)) & 0xff);
        };
        for (int i = -r; i <= r; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            quint32 v = 0;
            for (int c = 0; c < 4; ++c)
                v |= quint32(std::clamp(sum[c] / span, 0, 255)) << (8 * c);
            at(i) = v;
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

} // namespace

QImage blurredImage(const QImage &image, double radius)
{
    // Premultiplied, so that the colour of transparent pixels does not bleed into their
    // neighbours.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of this half-width make a gaussian whose spread is about half the radius.
    const double sigma = radius * image.devicePixelRatio() / 2;
    // Radius 10 at pixel ratio 1 gives sigma 5, then sqrt(101) / 2, about 5.02, so r = 5 and boxes
    // 11 pixels wide.
    const int r = std::max(0, int(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    if (r == 0 || out.isNull())
        return out;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(out, r, true);
        boxPass(out, r, false);
    }
    return out;
}
