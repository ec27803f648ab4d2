/*
 * Turns a frame into pixels in three layers: the device with its unlit dots, a full screen of lit
 * dots in the content's colour, and a small mask of text and bars that decides which lit dots
 * remain. render() puts them together, while image() and snapshot() give it a canvas. The device
 * and the lit dots are cached because they do not depend on the text; the mask is drawn anew each
 * time. Two coordinate systems meet here: the 256-unit design space for the device and cells for
 * the mask, where positions are given with y up and flipped just before drawing.
 */
#include "ambient/DockRenderer.h"

#include "platform/Clock.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// The radii are in design units. The Y values are in cells with y up and mark the middle of a
// line's capitals, which is why callers subtract half the cap height.
constexpr double kBodyRadius = 46.08;
constexpr double kScreenRadius = 26.624;
constexpr double kLabelY = 35.2;
constexpr double kCountdownY = 21.12;
constexpr double kDateY = 18.48;
constexpr double kPlayingY = 21;
constexpr double kRoom = 42;        // widest line before it shrinks, in cells
constexpr double kScrollRoom = 40;  // widest playing line that stands still

double fraction(double v)
{
    return v - std::floor(v);
}

// Where a line starts in the mask's cells (y down) for a draw point given with y up, the way
// the line's box sits on it: the baseline a descent above the point.
void drawLine(QPainter &p, const QFont &font, const QString &text, double x, double yUp)
{
    const QFontMetricsF m(font);
    p.setFont(font);
    p.drawText(QPointF(x, 44 - (yUp + m.descent())), text);
}

// Size 8 (label) or 15 (value), smaller when the line is wider than 42 cells, never below 6.
QFont fitted(int size, double budget, const QString &text, double *width)
{
    // The budget is the size times 42, so budget / w is the size at which the line would just fit,
    // taking width as proportional to size. A value 63 cells wide at size 15 gets 630 / 63 = 10.
    // At the floor of 6 a long line can still be wider than the room.
    QFont font = DockRenderer::font(size);
    double w = QFontMetricsF(font).horizontalAdvance(text);
    if (w > kRoom) {
        font = DockRenderer::font(std::max(int(std::floor(budget / w)), 6));
        w = QFontMetricsF(font).horizontalAdvance(text);
    }
    *width = w;
    return font;
}

// A rectangle given with y up, in the mask's cells.
QRectF upRect(double x, double y, double w, double h)
{
    // The result's top edge is the flipped upper side: y 6.16 with height 2 starts at 44 - 6.16 -
    // 2 = 35.84.
    return {x, 44 - y - h, w, h};
}

} // namespace

DockRenderer::DockRenderer(int cells, double side)
    : m_cells(cells)
    , m_side(side)
{
}

QFont DockRenderer::font(int size)
{
    static QMap<int, QFont> cache;
    auto it = cache.find(size);
    if (it == cache.end()) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
        f.setWeight(QFont::Bold);
        // Pixel size, not point size: one mask pixel is one cell, so the screen's DPI must not
        // change the layout.
        f.setPixelSize(size);
        it = cache.insert(size, f);
    }
    return *it;
}

QImage DockRenderer::canvas() const
{
    const int side = static_cast<int>(m_side);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

const QImage &DockRenderer::base()
{
    // A null image from makeBase() is kept as well and not tried again; render() then leaves the
    // device out.
    if (!m_base)
        m_base = makeBase();
    return *m_base;
}

QImage DockRenderer::makeBase() const
{
    QImage image = canvas();
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = m_side / 256;
    p.scale(k, k);
    QPainterPath body;
    body.addRoundedRect(bodyRect(), kBodyRadius, kBodyRadius);
    QLinearGradient g(bodyRect().topLeft(), bodyRect().bottomLeft());
    g.setColorAt(0, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    g.setColorAt(1, QColor::fromRgbF(0.06f, 0.06f, 0.06f));
    p.fillPath(body, g);
    QPainterPath screen;
    screen.addRoundedRect(screenRect(), kScreenRadius, kScreenRadius);
    p.fillPath(screen, Qt::black);
    // With 44 cells the pitch is about 3.82 units. An unlit dot is half a pitch wide, and the
    // quarter-pitch offset centres it in its cell.
    const double pitch = screenRect().width() / m_cells;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(std::lround(0.06 * 255))));
    for (int i = 0; i < m_cells; ++i) {
        for (int j = 0; j < m_cells; ++j) {
            const QPointF corner(screenRect().x() + j * pitch, screenRect().y() + i * pitch);
            p.drawEllipse(QRectF(corner + QPointF(pitch / 4, pitch / 4), QSizeF(pitch / 2, pitch / 2)));
        }
    }
    return image;
}

std::optional<QImage> DockRenderer::litImage(const QColor &color)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    // The key includes alpha, because the halo and the dot are both drawn with the colour's own
    // alpha.
    const QString key = rgb.name(QColor::HexArgb);
    if (const auto it = m_litCache.constFind(key); it != m_litCache.constEnd())
        return *it;
    QImage image = canvas();
    if (image.isNull())
        return std::nullopt;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const double k = m_side / 256;
        p.scale(k, k);
        p.setPen(Qt::NoPen);
        const double pitch = screenRect().width() / m_cells;
        // A lit dot is about 2.98 units wide. Its halo is 1.6 times that, about 4.76, which is
        // more than the pitch, so neighbouring halos run into each other and the dots seem to
        // glow.
        const double d = 0.78 * pitch;
        QColor halo = rgb;
        halo.setAlphaF(0.25f * rgb.alphaF());
        for (int i = 0; i < m_cells; ++i) {
            for (int j = 0; j < m_cells; ++j) {
                const QPointF dot(screenRect().x() + j * pitch + (pitch - d) / 2,
                                  screenRect().y() + i * pitch + (pitch - d) / 2);
                p.setBrush(halo);
                p.drawEllipse(QRectF(dot - QPointF(0.3 * d, 0.3 * d), QSizeF(1.6 * d, 1.6 * d)));
                p.setBrush(rgb);
                p.drawEllipse(QRectF(dot, QSizeF(d, d)));
            }
        }
    }
    // The seventh colour empties the whole cache before it is stored. Images handed out earlier
    // stay valid, since QImage shares its pixels by reference count.
    if (m_litCache.size() > 5)
        m_litCache.clear();
    m_litCache.insert(key, image);
    return image;
}

QImage DockRenderer::glyphMask(const DockFrame &frame, const QDateTime &now) const
{
    QImage mask(m_cells, m_cells, QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    const DockContent &content = frame.content;

    QString label = content.label;
    if (label == QLatin1String("REC") && fraction(frame.phase) < 0.5)
        label = QStringLiteral("\u25CF REC");
    double w = 0;
    QFont font = fitted(8, 336, label, &w);
    drawLine(p, font, label, (44 - w) / 2, kLabelY - QFontMetricsF(font).capHeight() / 2);

    switch (content.animation) {
    case DockContent::Animation::countdown: {
        const double seconds = now.toMSecsSinceEpoch() / 1000.0;
        QString value = content.value;
        // The colon blinks with the clock's own second, not with the frame's phase: shown in the
        // first half, a space in the second. In a monospaced font the digits do not move.
        if (fraction(seconds) >= 0.5)
            value.replace(QLatin1Char(':'), QLatin1Char(' '));
        font = fitted(15, 630, value, &w);
        drawLine(p, font, value, (44 - w) / 2, kCountdownY - QFontMetricsF(font).capHeight() / 2);
        p.fillRect(upRect(6.6, 6.16, 30.8, 2), QColor::fromRgbF(0.35f, 0.35f, 0.35f));
        // The bar grows in whole cells, so its end is not a half-lit dot: at 0.5 left, 15.4 rounds
        // to 15.
        const double b = std::round(std::clamp(content.left, 0.0, 1.0) * 30.8);
        p.fillRect(upRect(6.6, 6.16, b, 2), Qt::white);
        break;
    }
    case DockContent::Animation::still:
    case DockContent::Animation::pulse:
        font = fitted(15, 630, content.value, &w);
        drawLine(p, font, content.value, (44 - w) / 2, kDateY - QFontMetricsF(font).capHeight() / 2);
        break;
    case DockContent::Animation::playing: {
        font = DockRenderer::font(15);
        // A playing line is measured at full size and never shrunk; one that is too wide scrolls
        // instead.
        w = QFontMetricsF(font).horizontalAdvance(content.value);
        const double y = kPlayingY - QFontMetricsF(font).capHeight() / 2;
        if (w <= kScrollRoom) {
            drawLine(p, font, content.value, (44 - w) / 2, y);
        } else {
            // The line moves left by one whole cell every eighth of a second, and a second copy
            // follows 14 cells behind its end. With w = 66 the loop is 80 cells, or 10 s: at s =
            // 79 the second copy starts at 3, and at the wrap the first stands at 2, so no jump is
            // seen.
            const double s = std::fmod(std::floor(frame.phase * 8), std::round(w + 14));
            drawLine(p, font, content.value, 2 - s, y);
            drawLine(p, font, content.value, 2 - s + w + 14, y);
        }
        static constexpr std::array<double, 5> xs{11.88, 15.88, 19.88, 23.88, 27.88};
        static constexpr std::array<double, 5> fs{2.3, 3.1, 1.7, 2.7, 3.6};
        static constexpr std::array<double, 5> os{0, 1.3, 2.6, 3.9, 5.2};
        for (size_t k = 0; k < xs.size(); ++k) {
            // Each bar follows a sine with its own speed and offset, so they do not move in step.
            // The factor runs from 0.25 to 1, which rounds to heights of 2 to 7 cells.
            const double h = std::max(std::round((std::abs(std::sin(frame.phase * fs[k] + os[k])) * 0.75 + 0.25) * 7.04), 1.0);
            p.fillRect(upRect(xs[k], 4.4, 2, h), Qt::white);
        }
        break;
    }
    }
    return mask;
}

double DockRenderer::pulseAlpha(const DockFrame &frame)
{
    if (frame.content.animation != DockContent::Animation::pulse)
        return 1;
    // One pulse lasts 1.6 s and starts bright: 1 at phase 0, 0.55 at 0.8 s.
    return 0.55 + 0.45 * (0.5 + 0.5 * std::cos(2 * std::numbers::pi * frame.phase / 1.6));
}

void DockRenderer::render(const DockFrame &frame, QPainter &painter, double width, double height)
{
    painter.save();
    painter.scale(width / 256, height / 256);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF design(0, 0, 256, 256);
    if (!base().isNull())
        painter.drawImage(design, base());
    const QImage mask = glyphMask(frame, Clock::instance().now());
    // Without a mask there is nothing to cut the lit dots with, so only the device is drawn, not a
    // fully lit screen.
    const auto lit = mask.isNull() ? std::nullopt : litImage(frame.content.color);
    if (lit) {
        // The lit dots cut by the mask, one mask pixel to a cell as a hard square.
        QImage alpha(mask.size(), QImage::Format_Alpha8);
        // Copied row by row since scan lines may be padded. Grey levels become alpha, so a soft
        // glyph edge gives a partly lit dot.
        for (int y = 0; y < mask.height(); ++y)
            std::copy_n(mask.constScanLine(y), mask.width(), alpha.scanLine(y));
        // Painting on this copy detaches it, which leaves the cached lit image whole for the next
        // frame.
        QImage shown = *lit;
        {
            QPainter q(&shown);
            // DestinationIn keeps the lit pixels in proportion to the mask's alpha. This painter
            // has no smoothing hint, so cells keep hard edges when scaled up.
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            const double k = m_side / 256;
            q.drawImage(QRectF(screenRect().topLeft() * k, screenRect().size() * k), alpha);
        }
        const QRectF screen = screenRect();
        // The clip's width is the wipe: at lightUp 0.5 the left half of the screen shows. It also
        // trims the halos that reach past the screen's edge.
        painter.setClipRect(QRectF(screen.topLeft(), QSizeF(screen.width() * std::clamp(frame.lightUp, 0.0, 1.0),
                                                             screen.height())));
        painter.setOpacity(pulseAlpha(frame));
        painter.drawImage(design, shown);
    }
    painter.restore();
}

QImage DockRenderer::image(const DockFrame &frame, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    render(frame, p, pixels, pixels);
    return image;
}

QImage DockRenderer::snapshot(const DockFrame &frame)
{
    QImage image = this->image(frame, int(m_side));
    // Set after drawing, because a painter opened on an image with ratio 2 would scale everything
    // twice as large.
    image.setDevicePixelRatio(2);
    return image;
}
