#include "ui/ambient/GlyphSpinner.h"

#include "look/Theme.h"

#include <QPainter>
#include <QtMath>

const GlyphSpinner::Style &GlyphSpinner::Style::claude()
{
    static const Style style{{QChar(0x2722), QChar(0x2733), QChar(0x2736), QChar(0x273B), QChar(0x273D), QChar(0x273B),
                              QChar(0x2736), QChar(0x2733)},
                             3,
                             QColor::fromRgbF(1.0f, 0.52f, 0.2f)};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::chatGPT()
{
    static const Style style{{QChar(0x2727), QChar(0x2726), QChar(0x2756), QChar(0x2726)}, 2, Qt::white};
    return style;
}

const GlyphSpinner::Style &GlyphSpinner::Style::assistant()
{
    static const Style style{{QChar(0x2726), QChar(0x2736), QChar(0x2737), QChar(0x2736)},
                             0,
                             QColor::fromRgbF(0.25f, 0.56f, 1.0f)};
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
    setFixedSize(sizeHint());
    m_timer.setInterval(frameMs);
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
    if (!m_animating)
        m_frame = m_style.restingFrame;
    updateTimer();
    update();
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
    painter.drawText(rect(), Qt::AlignCenter, QString(m_style.frames.value(m_frame)));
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
