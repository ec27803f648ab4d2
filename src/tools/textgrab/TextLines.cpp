/*
 * Turns recognised pieces and barcode payloads into one block of text, matches language codes
 * against a supported list and counts words. The functions work on their arguments alone and do
 * not call one another. Language matching rests on two helpers, one comparing whole codes and the
 * other only their base.
 */
#include "tools/textgrab/TextLines.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString baseOf(const QString &code)
{
    qsizetype cut = code.size();
    // Stops at the first separator, so "zh_Hant-TW" gives "zh"; a code without one comes back
    // whole, in lower case.
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code.at(i) == QLatin1Char('-') || code.at(i) == QLatin1Char('_')) {
            cut = i;
            break;
        }
    }
    return code.left(cut).toLower();
}

QString normalized(const QString &code)
{
    QString out = code;
    out.replace(QLatin1Char('_'), QLatin1Char('-'));
    return out.toLower();
}

} // namespace

QString TextLines::compose(QList<RecognizedPiece> pieces, const QStringList &barcodes)
{
    pieces.removeIf([](const RecognizedPiece &piece) { return piece.text.trimmed().isEmpty(); });
    // Sorting by vertical middle first lets the grouping below compare a piece with the last line
    // only.
    std::stable_sort(pieces.begin(), pieces.end(), [](const RecognizedPiece &a, const RecognizedPiece &b) {
        return a.box.center().y() < b.box.center().y();
    });
    QList<QList<RecognizedPiece>> lines;
    for (const RecognizedPiece &piece : pieces) {
        if (!lines.isEmpty()) {
            const RecognizedPiece &first = lines.last().first();
            const qreal distance = std::abs(piece.box.center().y() - first.box.center().y());
            // With heights 20 and 30 the limit is 15: middles 14 apart share a line, 15 apart do
            // not. Measuring from the line's first piece keeps a slanted row from stretching the
            // line step by step.
            if (distance < 0.5 * std::max(piece.box.height(), first.box.height())) {
                lines.last().append(piece);
                continue;
            }
        }
        lines.append({piece});
    }
    QStringList texts;
    for (QList<RecognizedPiece> &line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const RecognizedPiece &a, const RecognizedPiece &b) { return a.box.left() < b.box.left(); });
        QStringList words;
        for (const RecognizedPiece &piece : line)
            words.append(piece.text.trimmed());
        texts.append(words.join(QLatin1Char(' ')));
    }
    const QString text = texts.join(QLatin1Char('\n')).trimmed();
    QStringList out;
    if (!text.isEmpty())
        out.append(text);
    for (const QString &payload : barcodes) {
        if (!payload.isEmpty() && !text.contains(payload))
            out.append(payload);
    }
    return out.join(QLatin1Char('\n'));
}

QStringList TextLines::recognitionLanguages(const QStringList &preferred, const QStringList &supported)
{
    QStringList out;
    for (const QString &language : preferred) {
        QString picked;
        for (const QString &candidate : supported) {
            // The full comparison goes through the whole list before the base is tried, so an
            // exact match wins over an earlier relative: with "pt-PT", "pt-BR" supported, "pt_BR"
            // picks "pt-BR", while "pt-AO" picks "pt-PT".
            if (normalized(candidate) == normalized(language)) {
                picked = candidate;
                break;
            }
        }
        if (picked.isEmpty()) {
            for (const QString &candidate : supported) {
                if (baseOf(candidate) == baseOf(language)) {
                    picked = candidate;
                    break;
                }
            }
        }
        // "de-AT" and "de-CH" may both land on "de-DE", which is then listed once.
        if (!picked.isEmpty() && !out.contains(picked))
            out.append(picked);
    }
    const bool hasEnglish = std::any_of(out.begin(), out.end(), [](const QString &code) { return baseOf(code) == QLatin1String("en"); });
    if (!hasEnglish)
        out.append(QStringLiteral("en-US"));
    return out;
}

int TextLines::wordCount(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Skipping empty parts makes blank text count 0 and ignores white space at either end.
    return int(text.split(space, Qt::SkipEmptyParts).size());
}
