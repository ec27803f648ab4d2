#pragma once

#include <QString>

// The intents' bus server in a library of its own (see platform/AppLibrary.h): the bus starts it
// for scripts and search while the app is not running, so it loads the stores and D-Bus only.
extern "C" __attribute__((visibility("default"))) int ombrel_run_intents_server(const QString &dataFolder);
