#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <array>
#include <optional>

// The look of a binary wave: digit font size, the spacing of digit columns and rows, the period
// of the glowing bands (also how far they move per loop), the seconds of one loop and, when set,
// a fixed scale for every bitmap instead of the screen's.
struct BinaryWaveStyle final
{
    double fontSize = 9;
    QSizeF cell{7.4, 10};
    double length = 150;
    double seconds = 3.6;
    std::optional<double> maskScale;

    // The running timer row's wave.
    static BinaryWaveStyle timerRow() { return {}; }
    // The welcome window's wave, behind its whole frame.
    static BinaryWaveStyle welcome() { return {13, {10.5, 16}, 420, 7, 1}; }

    friend bool operator==(const BinaryWaveStyle &, const BinaryWaveStyle &) = default;
};

// The three tints of the digits, bottom first: a dark amber always shown, then two brighter
// ones seen only through the moving bands (power 0: not masked).
struct BinaryWaveTint final
{
    QColor colour;
    double power = 0;
};
const std::array<BinaryWaveTint, 3> &binaryWaveTints();

// The digit grid for a seed and a size: whole rows of cell height (at least one), each with one
// digit more than whole cells fit across, read from a 32-bit xorshift (13, 17, 5) seeded with the
// seed's lowest bit set, row by row from the top, each digit taken before the last shift.
QStringList binaryWaveDigits(quint32 seed, QSizeF size, QSizeF cell);

// Where the block of digit rows starts, measured from the top, so that it sits centred.
double binaryWaveBlockTop(int rows, double cellHeight, double height);

// Where in the loop a seed starts, 0 to below 1: seeds 1000 apart start together.
double binaryWavePhase(quint32 seed);

// The band mask's horizontal offset after `elapsed` seconds: it starts one period to the left of
// the wave and moves right by one period per loop, starting at the seed's phase of the loop.
double binaryWaveMaskOffset(double elapsed, const BinaryWaveStyle &style, quint32 seed);

// The band brightness at a point of the mask (y from the top): 255 × (½ + ½ sin(2π(x + 0.9y) /
// length)) to the power, cut to a whole number 0...255.
int binaryWaveBandValue(double x, double y, double power, double length);

// The band mask for a width and height in points at a pixel scale: every channel the band
// value (premultiplied white). A null image when the size gives no pixels.
QImage binaryWaveBandImage(QSizeF size, double power, double length, double scale);
