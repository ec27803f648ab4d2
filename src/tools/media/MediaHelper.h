#pragma once

#include <QStringList>

// `ombrel media-helper`: what plays, read from the MPRIS players on the session bus.
//   stream [--micros] [--debounce=MS]  one JSON object per line on standard output, the whole
//                                      payload or a diff of it, each time the followed player
//                                      changes (it follows the one that started playing last)
//   send 2|4|5                         play/pause, next, previous
//   seek MICROS                        moves the followed player's track
//   raise                              brings the followed player forward (exit 3 if it cannot)
// Exits 1 without a session bus, 2 for words it does not know. Needs a QCoreApplication.
int runMediaHelper(const QStringList &words);
