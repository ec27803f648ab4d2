/*
 * Places one line of text by hand, character by character. The width and the drawing step through
 * the same advances from the same digit cell, so a widget sized by tabularTextWidth has room for
 * what drawTabularText paints.
 */
#include "ui/planner/timers/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

double digitCell(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

double advance(const QFontMetricsF &metrics, double cell, QChar c)
{
    return c.isDigit() ? cell : metrics.horizontalAdvance(c);
}

} // namespace

double tabularTextWidth(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    double width = 0;
    for (const QChar c : text)
        width += advance(metrics, cell, c);
    return width;
}

void drawTabularText(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                     const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    const double width = tabularTextWidth(text, font);
    double x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    // drawText takes a point on the baseline, not the top of the line, so the ascent is added to
    // the top edge.
    double baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignVCenter)
        baseline = rect.center().y() - metrics.height() / 2 + metrics.ascent();
    else if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - metrics.descent();
    painter.save();
    painter.setFont(font);
    for (const QChar c : text) {
        const double step = advance(metrics, cell, c);
        const double glyph = metrics.horizontalAdvance(c);
        // A narrow digit is centred in its cell: 5 wide in a cell of 9, it starts 2 further right.
        // Other characters have step equal to glyph, so they shift by 0.
        painter.drawText(QPointF(x + (step - glyph) / 2, baseline), QString(c));
        x += step;
    }
    painter.restore();
}
