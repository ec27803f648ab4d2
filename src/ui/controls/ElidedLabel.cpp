/*
 * Draws one line of text, shortened anew at each paint to fit the current width. The full text
 * stays in m_text and sets the size hints, so a label that gets more room shows more of it.
 * Setters that alter the measured size also tell the layout; the others only repaint.
 */
#include "ui/controls/ElidedLabel.h"

#include "look/LineClamp.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
    , m_color(Theme::text())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ElidedLabel::setTextFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    update();
}

void ElidedLabel::setStruckThrough(bool on)
{
    if (on == m_struck)
        return;
    m_struck = on;
    update();
}

void ElidedLabel::setFullWidth(bool on)
{
    m_fullWidth = on;
    // Fixed holds the width at sizeHint; Preferred lets a tight row squeeze the label.
    setSizePolicy(on ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

void ElidedLabel::setElidesAtWordEnd(bool on)
{
    m_wordEnd = on;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString ElidedLabel::shownText() const
{
    // Word-end cutting wins over m_elide.
    if (m_wordEnd)
        return elidedAtWordEnd(m_text, font(), width());
    return QFontMetricsF(font()).elidedText(m_text, m_elide, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up with a pixel to spare, so a label at its hinted width isn't shortened by a
    // fraction: 40.3 gives 42.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 1,
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_fullWidth)
        return sizeHint();
    return QSize(0, sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    // Set on a copy, so the widget's own font, used for measuring, stays as it is.
    f.setStrikeOut(m_struck);
    painter.setFont(f);
    painter.setPen(m_color);
    painter.drawText(rect(), static_cast<int>(m_alignment), shownText());
}
