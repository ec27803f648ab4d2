#pragma once

#include <QStringList>

// The media helper's own library (see platform/AppLibrary.h): it needs Qt Core, D-Bus and
// Network only, and runs at every start of the app. The words after "media-helper"; its exit
// status.
extern "C" __attribute__((visibility("default"))) int ombrel_run_media_helper(const QStringList &words);
