/*
 * Steps through the text's grapheme boundaries; empty text has none and gives 0.
 */
#include "look/Characters.h"

#include <QTextBoundaryFinder>

int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
