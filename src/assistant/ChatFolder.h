#pragma once

#include <QString>

// The "Chat" folder in the data folder, made (with its parents) each time it is asked for; the
// working folder of turns without a project, and home of the sign-in scripts.
QString chatFolder(const QString &dataFolder);
