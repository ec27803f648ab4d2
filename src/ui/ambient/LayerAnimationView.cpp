/*
 * Hosts a scene of image layers and composites it from the time given by one ticker. A show or a
 * resize runs the build function again when size or scale no longer matches the last build; the
 * build fills the cleared scene and the ticker then restarts. Painting derives each layer's image,
 * opacity and offset from the seconds alone, so a given moment can be painted without changing the
 * host. The text helper at the end makes images that a build can use as layer frames.
 */
#include "ui/ambient/LayerAnimationView.h"

#include "ui/controls/FrameTicker.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

int AnimationLayer::frameAt(double seconds) const
{
    // count() must be at least 1 here, or the clamp's bounds would cross; paintScene skips empty
    // layers before asking.
    if (pick)
        return std::clamp(pick(seconds), 0, count() - 1);
    if (count() < 2 || frameSeconds <= 0)
        return 0;
    // With 3 images of 0.12 s, 0.5 s gives floor(4.17) = 4, and 4 % 3 shows image 1. Times below
    // zero count as 0.
    const qint64 n = static_cast<qint64>(std::floor(std::max(0.0, seconds) / frameSeconds));
    return int(n % count());
}

LayerAnimationView::LayerAnimationView(Build build, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_ticker(new FrameTicker(this, 0, [this] {
        if (m_scene.changes.isEmpty())
            update();
        else
            update(m_scene.changes);
    }))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

LayerAnimationView::~LayerAnimationView() = default;

double LayerAnimationView::seconds() const
{
    return m_ticker->elapsed();
}

void LayerAnimationView::rebuild()
{
    // Builds append to the scene, so layers of the last build have to go first.
    m_scene = {};
    m_builtSize = size();
    const QWindow *window = this->window()->windowHandle();
    m_builtScale = window ? window->devicePixelRatio() : devicePixelRatioF();
    if (width() > 0 && m_build) {
        m_build(m_scene, QSizeF(size()), m_builtScale);
        // Counts only builds that ran, so a host that was 0 wide still reads 0 and showEvent tries
        // again.
        ++m_builds;
    }
    m_ticker->setFramesPerSecond(m_scene.framesPerSecond);
    m_ticker->restart();
    update();
}

void LayerAnimationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() != m_builtSize)
        rebuild();
}

void LayerAnimationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QWindow *window = this->window()->windowHandle();
    const qreal scale = window ? window->devicePixelRatio() : devicePixelRatioF();
    // The scale is compared again here because a resize before the native window exists could only
    // use the widget's own ratio.
    if (m_builds == 0 || scale != m_builtScale || size() != m_builtSize)
        rebuild();
}

void LayerAnimationView::paintScene(QPainter &painter, double seconds) const
{
    const auto paintLayers = [&](QPainter &p) {
        for (const AnimationLayer &layer : m_scene.layers) {
            if (layer.count() == 0)
                continue;
            // Checked before the image is fetched, so an invisible layer with a draw function
            // costs no drawing.
            const double opacity = layer.opacity ? layer.opacity(seconds) : 1.0;
            if (opacity <= 0)
                continue;
            const QPointF offset = layer.offset ? layer.offset(seconds) : QPointF();
            const int step = layer.frameAt(seconds);
            const QImage image = layer.draw ? layer.draw(step) : layer.frames.at(step);
            p.setOpacity(std::min(1.0, opacity));
            if (layer.mask.isNull()) {
                p.drawImage(layer.rect.translated(offset), image);
                continue;
            }
            // The image moves under a mask that stays.
            QImage piece(layer.mask.size(), QImage::Format_ARGB32_Premultiplied);
            piece.setDevicePixelRatio(layer.mask.devicePixelRatio());
            piece.fill(Qt::transparent);
            {
                QPainter q(&piece);
                q.drawImage(QRectF(offset, image.deviceIndependentSize()), image);
                // Keeps what is already in the piece, multiplied by the mask's alpha.
                q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                q.drawImage(QPointF(0, 0), layer.mask);
            }
            p.drawImage(layer.rect.topLeft(), piece);
        }
        // The scene's mask may be drawn next with this painter, and must not cut at the last
        // layer's opacity.
        p.setOpacity(1);
    };
    if (m_scene.mask.isNull()) {
        paintLayers(painter);
        return;
    }
    // A masked scene is put together apart, then cut by the mask's alpha.
    QImage canvas(m_scene.mask.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(m_scene.mask.devicePixelRatio());
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        paintLayers(p);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(0, 0), m_scene.mask);
    }
    painter.drawImage(QPointF(0, 0), canvas);
}

void LayerAnimationView::paintEvent(QPaintEvent *)
{
    if (m_scene.layers.isEmpty())
        return;
    QPainter p(this);
    paintScene(p, seconds());
}

QImage textImage(const QString &text, const QFont &font, const QColor &color, qreal scale)
{
    const QFontMetricsF metrics(font);
    const double width = std::ceil(metrics.horizontalAdvance(text));
    const double height = std::ceil(metrics.height());
    if (width <= 0 || height <= 0)
        return {};
    QImage image(QSize(int(width * scale), int(height * scale)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(color);
    // The point given is the baseline, hence the ascent below the top edge.
    p.drawText(QPointF(0, metrics.ascent()), text);
    return image;
}
