#pragma once

#include <QString>

// Paths in a message wrap only at their slashes: between two characters of a word that holds a
// slash goes a word joiner, and after each slash past the path's start a zero-width space, so a
// line never ends inside a folder's name nor right after the opening "'/". The marks draw as
// nothing; copying takes them out again. Text that already holds either mark is left as it is.
namespace PathBreaks {

QString marked(const QString &text);
QString unmarked(const QString &text);

} // namespace PathBreaks
