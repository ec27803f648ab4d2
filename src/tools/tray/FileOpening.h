#pragma once

#include <QString>

// Whether opening a file would run it (programs, scripts, desktop entries, AppImages): such a
// file is shown in the file manager instead of opened, since a downloaded one may be anything.
bool opensAsProgram(const QString &path);
