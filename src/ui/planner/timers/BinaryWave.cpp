#include "ui/planner/timers/BinaryWave.h"

#include "ui/controls/FrameTicker.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bands ask for 12 to 24 frames a second. They drift a few pixels a frame at most, dimmed
// behind the window's content, so 12 look the same and cost half.
constexpr double kFramesPerSecond = 12;

QFont digitFont(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setBold(true);
    return font;
}

// A premultiplied pixel with every channel scaled by v / 255, rounded as the painter rounds.
quint32 scaledPixel(quint32 pixel, quint32 v)
{
    quint32 redBlue = (pixel & 0xff00ff) * v;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * v;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

const quint32 *pixelRow(const QImage &image, int y)
{
    return reinterpret_cast<const quint32 *>(image.constBits() + y * image.bytesPerLine());
}

// A byte scaled by another, a * b / 255 rounded to nearest: the lanes below round so too.
quint32 scaledByte(quint32 a, quint32 b)
{
    return ((a * b + 0x80) * 257) >> 16;
}

// A premultiplied pixel with every channel scaled by those of `v`, byte by byte.
quint32 scaledBytes(quint32 pixel, quint32 v)
{
    quint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= scaledByte((pixel >> shift) & 0xff, (v >> shift) & 0xff) << shift;
    return out;
}

// `source` laid over `dest` as the lanes below lay it.
quint32 overBytes(quint32 source, quint32 dest)
{
    return source + scaledBytes(dest, 0x01010101u * (255 - qAlpha(source)));
}

// One row of a frame: the dark tint's digits already at the wave's opacity, the two bright
// tints' digits, their bands read at their shift and how much of the wave shows through the
// shade (a byte a pixel); and the frame's own pixels.
struct FrameRow
{
    const quint32 *base, *digits1, *digits2;
    const uchar *band1, *band2, *through;
    quint32 *out;
};

// One pixel of a frame: each tint at the opacity on its own, laid in turn onto black as three
// painted layers would be, then darkened by the shade.
quint32 framePixel(const FrameRow &row, int x, quint32 opacity)
{
    const auto spread = [](quint32 byte) { return 0x01010101u * byte; };
    quint32 p = row.base[x];
    p = overBytes(scaledBytes(scaledBytes(row.digits1[x], spread(row.band1[x])), spread(opacity)), p);
    p = overBytes(scaledBytes(scaledBytes(row.digits2[x], spread(row.band2[x])), spread(opacity)), p);
    return scaledBytes(p, spread(row.through[x])) | 0xff000000u;
}

#if defined(__SSE2__)
// The channels of two pixels as 16-bit lanes, scaled by those of `v` as scaledByte() rounds.
Q_ALWAYS_INLINE __m128i scaledLanes(__m128i c, __m128i v)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, v), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

Q_ALWAYS_INLINE __m128i overLanes(__m128i source, __m128i dest)
{
    // Each pixel's alpha in all four of its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
    return _mm_add_epi16(source, scaledLanes(dest, _mm_sub_epi16(_mm_set1_epi16(0xff), alpha)));
}

// framePixel() for two pixels in 16-bit lanes, each byte of a band or the shade in all four
// lanes of its pixel.
Q_ALWAYS_INLINE __m128i frameLanes(__m128i base, __m128i digits1, __m128i digits2, __m128i band1, __m128i band2,
                                   __m128i through, __m128i opacity)
{
    __m128i p = overLanes(scaledLanes(scaledLanes(digits1, band1), opacity), base);
    p = overLanes(scaledLanes(scaledLanes(digits2, band2), opacity), p);
    return scaledLanes(p, through);
}

// Four bytes, each repeated in the four bytes of its pixel.
Q_ALWAYS_INLINE __m128i spreadBytes(const uchar *bytes)
{
    int four;
    std::memcpy(&four, bytes, sizeof four);
    const __m128i b = _mm_cvtsi32_si128(four);
    const __m128i pairs = _mm_unpacklo_epi8(b, b);
    return _mm_unpacklo_epi16(pairs, pairs);
}
#endif

// The pixels of a frame row from `from` to before `to`, four at a time where the processor can.
void frameRow(const FrameRow &row, int from, int to, quint32 opacity)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i alpha = _mm_set1_epi16(short(opacity));
    const auto load = [](const quint32 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    for (; x + 4 <= to; x += 4) {
        const __m128i base = load(row.base + x), digits1 = load(row.digits1 + x), digits2 = load(row.digits2 + x);
        const __m128i band1 = spreadBytes(row.band1 + x), band2 = spreadBytes(row.band2 + x);
        const __m128i through = spreadBytes(row.through + x);
        const auto half = [&](auto unpack) {
            return frameLanes(unpack(base, zero), unpack(digits1, zero), unpack(digits2, zero), unpack(band1, zero),
                              unpack(band2, zero), unpack(through, zero), alpha);
        };
        const __m128i low = half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); });
        const __m128i high = half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); });
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row.out + x), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < to; ++x)
        row.out[x] = framePixel(row, x, opacity);
}

} // namespace

BinaryWavePainter::BinaryWavePainter(quint32 seed, BinaryWaveStyle style)
    : m_seed(seed)
    , m_style(style)
{
}

void BinaryWavePainter::build(QSizeF size, double scale)
{
    ++m_builds;
    m_size = size;
    m_scale = scale;
    const QStringList grid = binaryWaveDigits(m_seed, size, m_style.cell);
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    const QFont font = digitFont(m_style.fontSize);
    const QFontMetricsF metrics(font);
    const double top = binaryWaveBlockTop(int(grid.size()), m_style.cell.height(), size.height());
    const auto &tints = binaryWaveTints();
    for (size_t t = 0; t < tints.size(); ++t) {
        m_digits[t] = QImage();
        m_bands[t] = QImage();
        if (pixels.isEmpty())
            continue;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            continue;
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(scale, scale);
            p.setFont(font);
            p.setPen(tints[t].colour);
            for (int r = 0; r < grid.size(); ++r) {
                // Each digit's lower-left corner at the bottom of its cell, the block centred.
                const double baseline = top + (r + 1) * m_style.cell.height() - metrics.descent();
                const QString &row = grid.at(r);
                for (int c = 0; c < row.size(); ++c)
                    p.drawText(QPointF(c * m_style.cell.width() + 1, baseline), QString(row.at(c)));
            }
        }
        m_digits[t] = image;
        if (tints[t].power > 0)
            m_bands[t] = binaryWaveBandImage({size.width() + m_style.length, size.height()}, tints[t].power,
                                             m_style.length, scale);
        m_runs[t].clear();
        m_cuts[t] = QImage();
        if (m_bands[t].isNull())
            continue;
        for (int y = 0; y < image.height(); ++y) {
            const quint32 *row = pixelRow(image, y);
            for (int x = 0; x < image.width();) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x < image.width() && row[x])
                    ++x;
                m_runs[t].push_back({y, from, x});
            }
        }
    }
}

void BinaryWavePainter::cut(size_t tint, int shift)
{
    const QImage &digits = m_digits[tint];
    const QImage &band = m_bands[tint];
    QImage &out = m_cuts[tint];
    const int from = std::clamp(shift, 0, band.width() - digits.width());
    // Strides read once and rows that never overlap, so the inner loop runs on vectors.
    const uchar *digitBits = digits.constBits();
    const uchar *bandBits = band.constBits();
    uchar *outBits = out.bits();
    const qsizetype digitStride = digits.bytesPerLine();
    const qsizetype bandStride = band.bytesPerLine();
    const qsizetype outStride = out.bytesPerLine();
    for (const Run &run : m_runs[tint]) {
        const auto *__restrict d = reinterpret_cast<const quint32 *>(digitBits + run.y * digitStride);
        const auto *__restrict b = reinterpret_cast<const quint32 *>(bandBits + run.y * bandStride) + from;
        auto *__restrict o = reinterpret_cast<quint32 *>(outBits + run.y * outStride);
        for (int x = run.from; x < run.to; ++x)
            o[x] = scaledPixel(d[x], b[x] & 0xff);
    }
}

void BinaryWavePainter::paint(QPainter &painter, const QRectF &rect, double screenScale, double elapsed)
{
    if (!(rect.width() > 0))
        return;
    const double scale = m_style.maskScale.value_or(screenScale);
    if (!(scale > 0))
        return;
    if (rect.size() != m_size || scale != m_scale)
        build(rect.size(), scale);
    if (m_digits[0].isNull())
        return;
    const double offset = binaryWaveMaskOffset(elapsed, m_style, m_seed);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawImage(rect, m_digits[0]);
    for (size_t t = 1; t < m_digits.size(); ++t) {
        // Made at the first painting: a wave shown only in frames never needs them.
        if (m_cuts[t].isNull() && !m_digits[t].isNull() && !m_bands[t].isNull()) {
            m_cuts[t] = QImage(m_digits[t].size(), QImage::Format_ARGB32_Premultiplied);
            if (!m_cuts[t].isNull())
                m_cuts[t].fill(Qt::transparent);
        }
        if (m_digits[t].isNull() || m_bands[t].isNull() || m_cuts[t].isNull())
            continue; // a mask that could not be made hides its tint
        // The band starts `offset` points left of the digits: they read it from -offset on.
        cut(t, qRound(-offset * scale));
        painter.drawImage(rect, m_cuts[t]);
    }
    painter.restore();
}

const QImage &BinaryWavePainter::frame(QSizeF size, double screenScale, double elapsed, double opacity,
                                       const QImage &shade)
{
    const double scale = m_style.maskScale.value_or(screenScale);
    if (!(size.width() > 0) || !(size.height() > 0) || !(scale > 0)) {
        m_frame = QImage();
        return m_frame;
    }
    if (size != m_size || scale != m_scale)
        build(size, scale);
    if (m_digits[0].isNull()) {
        m_frame = QImage();
        return m_frame;
    }
    // The painter's own steps of opacity.
    const auto alpha = quint32(std::clamp((qRound(opacity * 256) * 255) >> 8, 0, 255));
    if (m_frameBuild != m_builds || alpha != m_frameOpacity || shade.cacheKey() != m_shadeKey)
        layFrame(alpha, shade);

    const int width = m_frame.width();
    const int shift = qRound(-binaryWaveMaskOffset(elapsed, m_style, m_seed) * scale);
    // Read once: the image's accessors are calls, and there are thousands of runs.
    uchar *frameBits = m_frame.bits();
    const qsizetype frameStride = m_frame.bytesPerLine();
    std::array<const uchar *, 3> digitBits{};
    std::array<qsizetype, 3> digitStrides{};
    for (size_t t = 1; t < m_digits.size(); ++t) {
        digitBits[t] = m_digits[t].constBits();
        digitStrides[t] = m_digits[t].bytesPerLine();
    }
    for (const Run &run : m_frameRuns) {
        const size_t at = size_t(run.y) * width;
        FrameRow row{m_base.data() + at, m_clearPixels.data(), m_clearPixels.data(), m_clear.data(), m_clear.data(),
                     m_through.empty() ? m_clear.data() + width : m_through.data() + at,
                     reinterpret_cast<quint32 *>(frameBits + run.y * frameStride)};
        // A tint whose band could not be made is hidden, as painting does: it reads clear.
        const struct
        {
            const quint32 **digits;
            const uchar **band;
        } tints[] = {{nullptr, nullptr}, {&row.digits1, &row.band1}, {&row.digits2, &row.band2}};
        for (size_t t = 1; t < m_bandBytes.size(); ++t) {
            const std::vector<uchar> &band = m_bandBytes[t];
            if (band.empty())
                continue;
            const int bandWidth = m_bandWidths[t];
            *tints[t].digits = reinterpret_cast<const quint32 *>(digitBits[t] + run.y * digitStrides[t]);
            *tints[t].band = band.data() + size_t(run.y) * bandWidth + std::clamp(shift, 0, bandWidth - width);
        }
        frameRow(row, run.from, run.to, m_frameOpacity);
    }
    return m_frame;
}

void BinaryWavePainter::layFrame(quint32 opacity, const QImage &shade)
{
    m_frameBuild = m_builds;
    m_frameOpacity = opacity;
    m_shadeKey = shade.cacheKey();
    const QSize pixels = m_digits[0].size();
    const auto width = size_t(pixels.width());
    // The dark tint is the same in every frame: at the opacity once.
    m_base.assign(width * pixels.height(), 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const quint32 *d = pixelRow(m_digits[0], y);
        for (int x = 0; x < pixels.width(); ++x)
            m_base[y * width + x] = scaledBytes(d[x], 0x01010101u * opacity);
    }
    for (size_t t = 0; t < m_bandBytes.size(); ++t) {
        m_bandBytes[t].clear();
        const QImage &band = m_bands[t];
        if (band.isNull() || m_digits[t].isNull() || band.height() < pixels.height() || band.width() < pixels.width())
            continue;
        m_bandWidths[t] = band.width();
        m_bandBytes[t].resize(size_t(band.width()) * pixels.height());
        for (int y = 0; y < pixels.height(); ++y) {
            const quint32 *b = pixelRow(band, y);
            for (int x = 0; x < band.width(); ++x)
                m_bandBytes[t][size_t(y) * band.width() + x] = uchar(b[x] & 0xff);
        }
    }
    m_through.clear();
    if (!shade.isNull()) {
        QImage alphas = shade.convertToFormat(QImage::Format_Alpha8);
        if (alphas.size() != pixels)
            alphas = alphas.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_through.resize(width * pixels.height());
        for (int y = 0; y < pixels.height(); ++y) {
            const uchar *a = alphas.constScanLine(y);
            for (int x = 0; x < pixels.width(); ++x)
                m_through[y * width + x] = uchar(255 - a[x]);
        }
    }
    // A row of nothing for a missing tint, then one of no shade.
    m_clear.assign(width, 0);
    m_clear.resize(2 * width, 255);
    m_clearPixels.assign(width, 0);
    // Off the digits the frame is black for good; each frame rewrites the runs of four-pixel
    // groups that hold digits (a group at a time is how frameRow() goes fastest).
    m_frame = QImage(pixels, QImage::Format_RGB32);
    m_frame.fill(Qt::black);
    m_frameRuns.clear();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto lit = [&](int x) {
            for (const QImage &digits : m_digits)
                if (!digits.isNull() && pixelRow(digits, y)[x])
                    return true;
            return false;
        };
        for (int x = 0; x < pixels.width();) {
            const int end = std::min(x + 4, pixels.width());
            bool any = false;
            for (int k = x; k < end && !any; ++k)
                any = lit(k);
            if (!any) {
                x = end;
                continue;
            }
            if (!m_frameRuns.empty() && m_frameRuns.back().y == y && m_frameRuns.back().to == x)
                m_frameRuns.back().to = end;
            else
                m_frameRuns.push_back({y, x, end});
            x = end;
        }
    }
}

BinaryWave::BinaryWave(quint32 seed, Style style, QWidget *parent)
    : QWidget(parent)
    , m_painter(seed, style)
    , m_ticker(new FrameTicker(this, kFramesPerSecond))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BinaryWave::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void BinaryWave::setShade(QImage shade)
{
    m_shade = std::move(shade);
    update();
}

void BinaryWave::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &frame = m_painter.frame(QSizeF(size()), devicePixelRatioF(), m_ticker->elapsed(), m_opacity, m_shade);
    if (frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // Opaque on opaque: a straight copy.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(rect()), frame);
}
