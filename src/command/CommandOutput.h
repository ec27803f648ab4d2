#pragma once

#include <QString>

// Results go to standard output, one line feed after each line; messages go to standard error.
// Control characters in the text are written as visible escapes (see visibleControls).

void printLine(const QString &line = QString());
// Writes the text with no line feed added.
void printText(const QString &text);
// JSON text and one line feed; its strings keep their exact text (escapedJsonControls).
void printJsonLine(const QByteArray &json);
// Writes the text and one line feed to standard error and answers 1, so a handler can
// `return printError(...)`.
int printError(const QString &text);
// Prints the fixed prefix, the word, ". " and the usage text; answers 1.
int printUnknown(const QString &prefix, const QString &word);
