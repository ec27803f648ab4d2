#pragma once

#include <QImage>

// The backdrop of the large windows: a 240 × 160 night-blue gradient smoothed through a 3 × 3
// grid of key colours, with a fixed dither against banding. Made once per process; callers
// stretch it over the whole window.
const QImage &moonlightImage();

// One channel of the backdrop at column x (0–239), row y (0–159), channel c (0 red, 1 green,
// 2 blue), before it is clamped and cut to a byte.
double moonlightChannel(int x, int y, int c);
