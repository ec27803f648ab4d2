/*
 * Wraps a text into at most m_maxLines lines and paints them from the top down. Both the height
 * and the painting come from shownLines, so they agree as long as the width is the same. The
 * setters ask for a repaint, and those that can change the line count or line height also ask for
 * a new layout.
 */
#include "ui/team/PreviewLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

PreviewLines::PreviewLines(int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_maxLines(std::max(maxLines, 1))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored makes the layout disregard the hinted width, so a long text can't widen the row.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_font = font();
}

void PreviewLines::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void PreviewLines::setTextFont(const QFont &font)
{
    m_font = font;
    setFont(font);
    updateGeometry();
    update();
}

void PreviewLines::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QStringList PreviewLines::shownLines(int width) const
{
    // Line breaks in the text read as spaces: a preview is one paragraph.
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Without a width there is nothing to wrap against, so the whole text counts as one line.
    if (text.isEmpty() || width <= 0)
        return text.isEmpty() ? QStringList() : QStringList{text};
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With m_maxLines 3, two lines are stored when this holds, and the third takes everything
        // left. A rest that fits stays uncut.
        if (lines.size() == m_maxLines - 1) {
            // The last line takes the rest, cut to the width.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(QFontMetricsF(m_font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int PreviewLines::heightForWidth(int width) const
{
    // Empty text still takes the height of one line.
    const qsizetype lines = std::max<qsizetype>(1, shownLines(width).size());
    return int(std::ceil(QFontMetricsF(m_font).lineSpacing() * qreal(lines)));
}

QSize PreviewLines::sizeHint() const
{
    const int w = width() > 0 ? width() : 200;
    return {w, heightForWidth(w)};
}

QSize PreviewLines::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(m_font).lineSpacing()))};
}

void PreviewLines::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    qreal y = 0;
    for (const QString &line : shownLines()) {
        p.drawText(QRectF(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
}
