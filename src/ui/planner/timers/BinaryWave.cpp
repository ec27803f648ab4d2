#include "ui/planner/timers/BinaryWave.h"

#include "ui/ambient/FrameTicker.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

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
    }
    m_scratch = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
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
        if (m_digits[t].isNull() || m_bands[t].isNull() || m_scratch.isNull())
            continue; // a mask that could not be made hides its tint
        // A plain copy of the tint's digits, then the band cuts it: no clearing pass.
        QPainter p(&m_scratch);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_digits[t]);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(offset * scale, 0), m_bands[t]);
        p.end();
        painter.drawImage(rect, m_scratch);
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
