#pragma once

#include <QString>
#include <QStringList>

// The app half of the program entry (started without a command word): one running app per
// user, the move into ~/Applications when it runs from elsewhere, then the app itself until it
// quits. Returns the exit status: 0 for a quit, a termination signal, another running instance
// or a move that restarts the copy; 1 when there is no display to show the app on.
int runApp(int argc, char **argv);

// The app library's entry (see platform/AppLibrary.h): runApp, under a name the executable finds.
extern "C" __attribute__((visibility("default"))) int ombrel_run_app(int argc, char **argv);
