/*
 * Draws a text glyph that either cycles through its style's frames or rests on one of them. The
 * constructor hands the base class a function that renders the needed frames to images and fills
 * the scene with one layer. The styles are shared constants, and a spinner's style, size and
 * motion are fixed for its life.
 */
#include "ui/ambient/GlyphSpinner.h"

#include "look/TabularText.h"

namespace {

QStringList glyphs(std::initializer_list<char32_t> codePoints)
{
    QStringList list;
    for (char32_t c : codePoints)
        list.append(QString::fromUcs4(&c, 1));
    return list;
}

} // namespace

const GlyphSpinner::Style &GlyphSpinner::Style::claude()
{
    // The frames go out and come back without repeating either end, so the last leads smoothly
    // into the first. The number after them is the resting frame, counted from 0 (here 0x273B),
    // and must lie within the list.
    static const Style style{glyphs({0x2722, 0x2733, 0x2736, 0x273B, 0x273D, 0x273B, 0x2736, 0x2733}), 3,
                             QColor::fromRgbF(1.0f, 0.52f, 0.2f)};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::chatGPT()
{
    static const Style style{glyphs({0x2727, 0x2726, 0x2756, 0x2726}), 2, Qt::white};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::assistant()
{
    static const Style style{glyphs({0x2726, 0x2736, 0x2737, 0x2736}), 0, QColor::fromRgbF(0.25f, 0.56f, 1.0f)};
    return style;
}

// The function captures the parameters by value: the members aren't set yet while the base is
// being constructed, and it may run after the constructor's arguments are gone.
GlyphSpinner::GlyphSpinner(const Style &style, double size, bool animating, QWidget *parent)
    : LayerAnimationView(
          [style, size, animating](AnimationScene &scene, const QSizeF &bounds, qreal scale) {
              const QFont font = layoutFont(size, QFont::Bold);
              AnimationLayer layer;
              const int from = animating ? 0 : style.restingFrame;
              // At rest the range holds one frame: a resting frame of 3 gives 3 up to 4.
              const int to = animating ? int(style.frames.size()) : style.restingFrame + 1;
              for (int i = from; i < to; ++i)
                  layer.frames.append(textImage(style.frames.at(i), font, style.color, scale));
              // The frames differ in size, so the layer takes the largest width and height among
              // them and is centred by that box.
              QSizeF glyph;
              for (const QImage &image : layer.frames)
                  glyph = glyph.expandedTo(image.deviceIndependentSize());
              layer.rect = QRectF(QPointF((bounds.width() - glyph.width()) / 2, (bounds.height() - glyph.height()) / 2),
                                  glyph);
              if (animating) {
                  layer.frameSeconds = frameSeconds;
                  scene.framesPerSecond = maxFramesPerSecond;
              }
              scene.layers.append(layer);
          },
          parent)
    , m_style(style)
    , m_size(size)
    , m_animating(animating)
{
    setObjectName(QStringLiteral("glyphSpinner"));
    setFixedSize(sizeHint());
}

QSize GlyphSpinner::sizeHint() const
{
    // Leaves a point around the nominal size: 12 gives a square of 14.
    const int side = int(std::ceil(m_size + 2));
    return {side, side};
}
