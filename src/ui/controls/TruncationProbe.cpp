#include "ui/controls/TruncationProbe.h"

#include "look/TextTruncation.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

qreal TruncationProbe::fullHeight(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += (height > 0 ? leading : 0) + line.height();
    }
    layout.endLayout();
    return height;
}

void TruncationProbe::measure(const QString &text, const QFont &font, const QSizeF &given)
{
    if (given.width() <= 0 || given.height() <= 0)
        return;
    const bool truncated = isTextTruncated(fullHeight(text, font, given.width()), given.height());
    if (truncated == m_truncated)
        return;
    m_truncated = truncated;
    if (m_report)
        m_report(truncated);
}
