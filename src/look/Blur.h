#pragma once

#include <QImage>

// A soft copy of `image` (premultiplied ARGB): three box passes each way, close to a gaussian of
// `radius` points at the image's device pixel ratio. Made once per look, never per frame.
QImage blurredImage(const QImage &image, double radius);
