#pragma once

#include "ui/controls/InlineMarkdown.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

class QTextDocument;

// The fonts, colours and text documents the transcript's rows are made of.
namespace RowText {

// White at an opacity, one colour kept per opacity.
const QColor &white(qreal alpha);
QFont monoFont(qreal size);
// An empty document with no margin and no undo; lines `lineSpacing` points apart when given.
std::shared_ptr<QTextDocument> makeDoc(const QFont &font, qreal lineSpacing = 0);
std::shared_ptr<QTextDocument> styledDoc(const StyledText &styled, const QFont &font, qreal lineSpacing = 0);
std::shared_ptr<QTextDocument> plainDoc(const QString &text, const QFont &font);
// Sets the wrap width and gives the width the text really takes.
QSizeF fit(QTextDocument &doc, qreal width);
qreal textWidth(const QFont &font, const QString &text);
qreal lineHeight(const QFont &font);

} // namespace RowText
