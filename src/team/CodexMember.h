#pragma once

#include <QString>

// The display form of a command Codex ran: without its login-shell wrapper ("bash -lc …") and
// one pair of outer quotes.
QString unwrapShellCommand(const QString &command);
