/*
 * Helpers that make and measure what the rows are built from: shared whites, fonts and text
 * documents. `styledDoc` and `plainDoc` fill a document from `makeDoc`, and `fit` then wraps it
 * and reports the size to lay out.
 */
#include "ui/team/rows/RowText.h"

#include "look/Theme.h"
#include "ui/controls/SelectableText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace RowText {

const QColor &white(qreal alpha)
{
    static QHash<int, QColor> cache;
    // Keyed by whole thousandths, cut off: 0.1234 and 0.1238 both give 123 and share the colour
    // made first.
    const int key = int(alpha * 1000);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QColor::fromRgbF(1, 1, 1, float(alpha)));
    // Refers into the hash, whose entries may move on a later insert; copy the colour to keep it.
    return *it;
}

QFont monoFont(qreal size)
{
    QFont font = Theme::font(size);
    font.setFamilies({QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    return font;
}

std::shared_ptr<QTextDocument> makeDoc(const QFont &font, qreal lineSpacing)
{
    auto doc = std::make_shared<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(false);
    if (lineSpacing > 0) {
        QTextCursor cursor(doc.get());
        QTextBlockFormat format;
        // Adds space between lines on top of their own height. Set while the document is empty, so
        // that paragraphs inserted afterwards take the format over.
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
    }
    return doc;
}

std::shared_ptr<QTextDocument> styledDoc(const StyledText &styled, const QFont &font, qreal lineSpacing)
{
    auto doc = makeDoc(font, lineSpacing);
    QTextCursor cursor(doc.get());
    insertStyled(cursor, styled);
    return doc;
}

std::shared_ptr<QTextDocument> plainDoc(const QString &text, const QFont &font)
{
    auto doc = makeDoc(font);
    QTextCursor(doc.get()).insertText(text);
    return doc;
}

QSizeF fit(QTextDocument &doc, qreal width)
{
    // Wrapping comes first, as both sizes below depend on it. The floor of 1 matters because a
    // negative text width turns wrapping off.
    doc.setTextWidth(std::max<qreal>(1, width));
    // At width 200 an ideal width of 143.2 gives 144, while an unbreakable word of 230 gives 200.
    return {std::min<qreal>(std::ceil(doc.idealWidth()), width), std::ceil(doc.size().height())};
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace RowText
