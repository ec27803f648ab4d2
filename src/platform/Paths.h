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

// The folder `path`, made 0700 where it is missing, once it is a real folder (no link) of this
// user's that nobody else may enter; else empty, with `problem` saying why ("could not be made
// (…)", "is not this user's own").
QString ownFolder(const QString &path, QString *problem = nullptr);
// $XDG_RUNTIME_DIR; without it the temporary folder is every user's, so a folder of this user's
// own there ("ombrel-<uid>", by ownFolder), which no other user can take first. Empty when that
// folder is not the user's alone, with `problem` naming it and why ("<folder>, <why>").
QString privateRuntimeDir(QString *problem = nullptr);

// Expands a leading "~" or "~/" to the home folder.
QString expandTilde(const QString &path);

// Moves a file or folder to the desktop Trash. Returns false (with a reason) when it could not.
bool moveToTrash(const QString &path, QString *error = nullptr);
