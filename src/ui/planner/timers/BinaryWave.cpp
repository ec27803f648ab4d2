#include "ui/planner/timers/BinaryWave.h"

#include "ui/ambient/FrameTicker.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
        m_cuts[t] = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cuts[t].fill(Qt::transparent);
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
        if (m_digits[t].isNull() || m_bands[t].isNull() || m_cuts[t].isNull())
            continue; // a mask that could not be made hides its tint
        // The band starts `offset` points left of the digits: they read it from -offset on.
        cut(t, qRound(-offset * scale));
        painter.drawImage(rect, m_cuts[t]);
    }
    painter.restore();
}

BinaryWave::BinaryWave(quint32 seed, Style style, QWidget *parent)
    : QWidget(parent)
    , m_painter(seed, style)
    , m_ticker(new FrameTicker(this, kFramesPerSecond))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BinaryWave::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void BinaryWave::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    m_painter.paint(painter, QRectF(rect()), devicePixelRatioF(), m_ticker->elapsed());
}
