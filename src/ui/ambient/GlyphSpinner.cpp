#include "ui/ambient/GlyphSpinner.h"

#include "look/Theme.h"

#include <QPainter>

namespace {
constexpr int kFrameMs = 120;

QList<QString> glyphs(std::initializer_list<char32_t> codes)
{
    QList<QString> list;
    for (char32_t c : codes)
        list.append(QString::fromUcs4(&c, 1));
    return list;
}
} // namespace

const GlyphSpinner::Style &GlyphSpinner::Style::claude()
{
    static const Style style{glyphs({0x2722, 0x2733, 0x2736, 0x273B, 0x273D, 0x273B, 0x2736, 0x2733}), 3, Theme::orange()};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::chatGPT()
{
    static const Style style{glyphs({0x2727, 0x2726, 0x2756, 0x2726}), 2, Qt::white};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::assistant()
{
    static const Style style{glyphs({0x2726, 0x2736, 0x2737, 0x2736}), 0, Theme::blue()};
    return style;
}

GlyphSpinner::GlyphSpinner(const Style &style, qreal size, bool animating, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_size(size)
    , m_animating(animating)
    , m_frame(style.restingFrame)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % int(m_style.frames.size());
        update();
    });
}

void GlyphSpinner::setAnimating(bool animating)
{
    if (animating == m_animating)
        return;
    m_animating = animating;
    m_frame = m_style.restingFrame;
    sync();
    update();
}

QSize GlyphSpinner::sizeHint() const
{
    const int side = int(std::ceil(m_size + 2));
    return {side, side};
}

void GlyphSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Theme::font(m_size, QFont::Bold));
    p.setPen(m_style.color);
    p.drawText(rect(), Qt::AlignCenter, glyph());
}

void GlyphSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sync();
}

void GlyphSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void GlyphSpinner::sync()
{
    if (m_animating && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}
