#include "look/LineClamp.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");
const QString kTailSeparator = QStringLiteral(" \u00B7 ");

// A cut ends on a word, not on the comma, dot or dash that followed it.
QString withoutTrailingMarks(QString text)
{
    static const QString marks = QStringLiteral(",;:.\u00B7-\u2013\u2014/");
    while (!text.isEmpty() && (text.back().isSpace() || marks.contains(text.back())))
        text.chop(1);
    return text;
}

// The longest start of `text` that ends where a `separator` begins and fits in `room`, without
// the marks before the separator; empty when none fits.
QString keptBefore(const QString &text, const QFontMetricsF &metrics, qreal room, const QString &separator)
{
    QString kept;
    for (qsizetype at = text.indexOf(separator); at > 0; at = text.indexOf(separator, at + 1)) {
        const QString head = withoutTrailingMarks(text.left(at));
        if (metrics.horizontalAdvance(head) > room)
            break;
        if (!head.isEmpty())
            kept = head;
    }
    return kept;
}

// The rest of a text on its last line: the part after the last " · " stays whole when it
// leaves the words before it some room; those give way after a whole item when they are a
// list, else after a whole word.
QString cutKeepingTail(const QString &rest, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    const qsizetype at = rest.lastIndexOf(kTailSeparator);
    if (at <= 0)
        return elidedAtWordEnd(rest, font, width);
    const QString tail = rest.mid(at);
    const qreal room = width - metrics.horizontalAdvance(tail);
    const qreal ellipsis = metrics.horizontalAdvance(kEllipsis);
    if (room < ellipsis * 4)
        return elidedAtWordEnd(rest, font, width);
    const QString head = rest.left(at);
    const QString items = keptBefore(head, metrics, room - ellipsis, QStringLiteral(", "));
    if (!items.isEmpty())
        return items + kEllipsis + tail;
    return elidedAtWordEnd(head, font, room) + tail;
}

// The rest of a file name on its last line, cut in its middle; the extension (what follows the
// last dot) stays whole even where an even cut would take into it.
QString cutInTheMiddle(const QString &rest, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    const QString even = metrics.elidedText(rest, Qt::ElideMiddle, width);
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || even == rest)
        return even;
    const QString extension = rest.mid(dot);
    if (even.endsWith(extension))
        return even;
    const qreal room = width - metrics.horizontalAdvance(extension);
    if (room < metrics.horizontalAdvance(kEllipsis) * 2)
        return even;
    QString head = metrics.elidedText(rest.left(dot), Qt::ElideRight, room);
    if (!head.endsWith(kEllipsis))
        head += kEllipsis;
    return head + extension;
}

} // namespace

QString elidedAtWordEnd(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString kept = keptBefore(text, metrics, width - metrics.horizontalAdvance(kEllipsis), QStringLiteral(" "));
    if (kept.isEmpty())
        return metrics.elidedText(text, Qt::ElideRight, width);
    return kept + kEllipsis;
}

QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines, LineCut cut)
{
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            switch (cut) {
            case LineCut::anywhere:
                lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
                break;
            case LineCut::atWordEnd:
                lines.append(elidedAtWordEnd(rest, font, width));
                break;
            case LineCut::keepingTail:
                lines.append(cutKeepingTail(rest, font, width));
                break;
            case LineCut::inTheMiddle:
                lines.append(cutInTheMiddle(rest, font, width));
                break;
            }
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
