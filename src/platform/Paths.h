#pragma once

#include <QString>

// The person's folders, from the XDG variables (each call reads the environment again, so tests
// can point them at a temporary home).
QString homeDir();
QString configHome();          // $XDG_CONFIG_HOME, else ~/.config
QString applicationSupportDir(); // $XDG_DATA_HOME, else ~/.local/share
QString stateHome();           // $XDG_STATE_HOME, else ~/.local/state
QString runtimeDir();          // $XDG_RUNTIME_DIR, else the temporary folder
QString downloadsDir();        // the XDG download folder, else ~/Downloads

// Expands a leading "~" or "~/" to the home folder.
QString expandTilde(const QString &path);

// Moves a file or folder to the desktop Trash. Returns false (with a reason) when it could not.
bool moveToTrash(const QString &path, QString *error = nullptr);
