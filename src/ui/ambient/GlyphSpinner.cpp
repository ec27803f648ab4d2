#include "ui/ambient/GlyphSpinner.h"

#include "look/Theme.h"

#include <QPainter>
#include <QtMath>

const GlyphSpinner::Style &GlyphSpinner::Style::claude()
{
    static const Style style{{QStringLiteral("\u2722"), QStringLiteral("\u2733"), QStringLiteral("\u2736"),
                              QStringLiteral("\u273B"), QStringLiteral("\u273D"), QStringLiteral("\u273B"),
                              QStringLiteral("\u2736"), QStringLiteral("\u2733")},
                             3,
                             QColor::fromRgbF(1.0f, 0.52f, 0.2f)};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::chatGPT()
{
    static const Style style{{QStringLiteral("\u2727"), QStringLiteral("\u2726"), QStringLiteral("\u2756"),
                              QStringLiteral("\u2726")},
                             2,
                             Qt::white};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::assistant()
{
    static const Style style{{QStringLiteral("\u2726"), QStringLiteral("\u2736"), QStringLiteral("\u2737"),
                              QStringLiteral("\u2736")},
                             0,
                             QColor::fromRgbF(0.25f, 0.56f, 1.0f)};
    return style;
}

GlyphSpinner::GlyphSpinner(const Style &style, double size, bool animating, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_size(size)
    , m_animating(animating)
    , m_frame(style.restingFrame)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % int(m_style.frames.size());
        update();
    });
}

QSize GlyphSpinner::sizeHint() const
{
    const int side = qCeil(m_size + 2);
    return {side, side};
}

void GlyphSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Theme::font(m_size, QFont::Bold));
    painter.setPen(m_style.color);
    painter.drawText(rect(), Qt::AlignCenter, m_style.frames.value(m_frame));
}

void GlyphSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void GlyphSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void GlyphSpinner::updateTimer()
{
    if (m_animating && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}
