#pragma once

#include <QFont>
#include <QStringList>

// How the last line allowed is cut when the text goes on past it.
enum class LineCut {
    // Where the width ends, inside a word if need be.
    anywhere,
    // After the last whole word that fits (a first word wider than the line is cut inside it).
    atWordEnd,
    // As atWordEnd, but what follows the text's last " · " stays whole at the end: a notice's
    // closing part says where to go or what to do, so the words before it give way.
    keepingTail,
    // In its middle, so the text's end stays: a file name keeps its extension.
    inTheMiddle,
};

// The lines a text wraps to at a width, at most `maxLines` of them; when the text goes on past
// the last one, that line is cut at its end with an ellipsis, as `cut` says. Words wrap at
// spaces; a word longer than the width breaks anywhere.
QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines,
                         LineCut cut = LineCut::anywhere);

// One line of `text` in `width`: whole when it fits, else cut after its last whole word that
// fits, with an ellipsis; a first word wider than the width is cut inside it.
QString elidedAtWordEnd(const QString &text, const QFont &font, qreal width);
