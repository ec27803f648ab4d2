#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One word or phrase the recogniser found: its box in the image (pixels, origin top left) and
// its text.
struct RecognizedPiece
{
    QRectF box;
    QString text;
};

namespace TextLines {

// The pieces as lines, top to bottom: a piece joins the current line while its vertical middle
// lies less than half the taller height from that line's first piece; a line reads left to right
// with one space between pieces, lines are joined by a line feed and the whole is trimmed. Each
// barcode payload the text does not already contain follows on a line of its own.
QString compose(QList<RecognizedPiece> pieces, const QStringList &barcodes);

// The languages to read in: for each preferred language ("de-DE", "pt_BR"), the supported one
// equal to it or else the first of the same base language, each once; English at the end when
// none of them is English. Codes compare by their base before "-" or "_".
QStringList recognitionLanguages(const QStringList &preferred, const QStringList &supported);

// Words: the pieces left when the text is split at any white space.
int wordCount(const QString &text);

} // namespace TextLines
