#include "ui/controls/TruncationProbe.h"

#include "look/TextTruncation.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

qreal TruncationProbe::fullHeight(const QString &text, const QFont &font, qreal width)
{
    return layOut(text, font, width, std::numeric_limits<qreal>::infinity()).height;
}

TruncationProbe::Layout TruncationProbe::layOut(const QString &text, const QFont &font, qreal width, qreal stopAbove)
{
    Layout result;
    if (text.isEmpty() || width <= 0)
        return result;
    const QFontMetricsF metrics(font);
    // Only a prefix is handed to the layout: shaping a huge unbroken word costs its whole length,
    // even when a card shows three lines of it.
    qsizetype length = text.size();
    if (std::isfinite(stopAbove) && metrics.height() > 0) {
        const qreal lines = std::ceil(std::max<qreal>(stopAbove, 0) / metrics.height()) + 1;
        length = std::min<qsizetype>(length, qsizetype(lines) * maxCharactersPerLine);
        // Never split a surrogate pair.
        if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
            --length;
    }
    result.length = length;
    result.stopped = length < text.size();
    QTextLayout layout(length < text.size() ? text.left(length) : text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = metrics.leading();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        result.height += (result.height > 0 ? leading : 0) + line.height();
        ++result.lines;
        if (result.height > stopAbove) {
            result.stopped = result.stopped || line.textStart() + line.textLength() < length;
            break;
        }
    }
    layout.endLayout();
    return result;
}

void TruncationProbe::measure(const QString &text, const QFont &font, const QSizeF &given)
{
    if (given.width() <= 0 || given.height() <= 0)
        return;
    // Past the given height and its one point of slack the answer is known.
    m_last = layOut(text, font, given.width(), given.height() + 1.0);
    // A text cut before it was all laid out does not fit either.
    const bool truncated = m_last.stopped || isTextTruncated(m_last.height, given.height());
    if (truncated == m_truncated)
        return;
    m_truncated = truncated;
    if (m_report)
        m_report(truncated);
}
