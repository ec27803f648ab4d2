#pragma once

#include <QStringList>

// The text-grab child's library (see platform/AppLibrary.h): the recognisers and Qt Gui for
// pictures, which the app itself never loads. The words after "text-grab"; it needs no display.
extern "C" __attribute__((visibility("default"))) int ombrel_run_text_grab(int argc, char **argv,
                                                                           const QStringList &words);
