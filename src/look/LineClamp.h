#pragma once

#include <QFont>
#include <QStringList>

// The lines a text wraps to at a width, at most `maxLines` of them; when the text goes on past
// the last one, that line is cut at its end with an ellipsis. Words wrap at spaces; a word
// longer than the width breaks anywhere.
QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines);
