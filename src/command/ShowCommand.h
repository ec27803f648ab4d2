#pragma once

#include <QString>

// `notch show`: the note, the numbered to-dos and the tray, as text or, with `json`, as one
// JSON object. Answers the exit status.
int showCommand(const QString &dataFolder, bool json);
