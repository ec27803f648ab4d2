#pragma once

#include <QString>

// Results go to standard output, one line feed after each line; messages go to standard error.

void printLine(const QString &line = QString());
// Writes the text as it is (no line feed added).
void printText(const QString &text);
// Writes the text and one line feed to standard error and answers 1, so a handler can
// `return printError(...)`.
int printError(const QString &text);
// Prints the fixed prefix, the word, ". " and the usage text; answers 1.
int printUnknown(const QString &prefix, const QString &word);
