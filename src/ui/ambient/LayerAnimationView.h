#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <functional>

class FrameTicker;

// One picture of a host's animation: its images, made once per build at the host's scale and
// cycled in turn, where it stands, and its opacity and offset over time.
struct AnimationLayer final
{
    QRectF rect;                  // in the host's coordinates
    QList<QImage> frames;         // one image, or a cycle of them
    double frameSeconds = 0;      // per image of the cycle; 0 keeps the first
    // By the seconds since the build; empty: fully opaque, not moved.
    std::function<double(double seconds)> opacity;
    std::function<QPointF(double seconds)> offset;
    // Picks the image by time in place of the cycle.
    std::function<int(double seconds)> pick;
    // An alpha mask over `rect` (at the host's scale) that stays put while the image moves.
    QImage mask;
    // A cycle of `steps` images drawn when shown, in place of `frames`: for a long cycle of large
    // images that are quick to draw, which kept would hold megabytes for one glow.
    int steps = 0;
    std::function<QImage(int step)> draw;

    // The images in the cycle, kept or drawn.
    int count() const { return draw ? steps : int(frames.size()); }
    // The image shown at `seconds`.
    int frameAt(double seconds) const;
};

// What a build makes: the layers from back to front, an optional alpha mask over the whole host
// (host-sized, at the host's scale) and the frame rate the motion asks for (0: it stands still).
struct AnimationScene final
{
    QList<AnimationLayer> layers;
    QImage mask;
    double framesPerSecond = 0;
    // Where the frames change, when that is less than the whole host: only it is painted again.
    QRegion changes;
};

// The one host of the small animations of the notch and its pages. Its build function fills a
// scene for the host's size and the screen's scale; the host composites the scene's cached
// images, each frame only swapping images, fading or moving them, at the scene's rate (capped
// by the build), from its one timer and only while it is shown in an exposed window. A host is
// never updated in place: when what it shows changes, its owner replaces it with a new one. It
// builds again when its size or its screen's scale changes, and keeps nothing while 0 wide.
class LayerAnimationView : public QWidget
{
    Q_OBJECT

public:
    using Build = std::function<void(AnimationScene &scene, const QSizeF &size, qreal scale)>;

    explicit LayerAnimationView(Build build, QWidget *parent = nullptr);
    ~LayerAnimationView() override;

    const AnimationScene &scene() const { return m_scene; }
    int builds() const { return m_builds; }
    FrameTicker &ticker() const { return *m_ticker; }
    // Seconds since the last build, from the clock seam (or the held moment).
    double seconds() const;
    // Clears the scene and builds it again for the current size.
    void rebuild();

    // Paints the scene as it stands at `seconds` (for pictures, and for the host's own frames).
    void paintScene(QPainter &painter, double seconds) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Build m_build;
    AnimationScene m_scene;
    FrameTicker *m_ticker;
    QSize m_builtSize;
    qreal m_builtScale = 0;
    int m_builds = 0;
};

// A text in `font` and `color` as an image at `scale` (device pixels per point), sized to the
// text's advance and line height in points; null for a text that measures nothing.
QImage textImage(const QString &text, const QFont &font, const QColor &color, qreal scale);
