#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The rule that a .cpp file is named after its class: every .cpp of the tree at `sourceRoot` has
// a header of its own base name beside it, or, for a backend's implementation in
// platform/<backend>/, the interface header of that name at platform/'s root. The entry
// (main.cpp at the root) has none. Files in `exempt` (relative to the root) are passed over.
// One line per break, in file order: "src/command/TodoVerbs.cpp: no TodoVerbs.h beside it".
QStringList unpairedSources(const QString &sourceRoot, const QSet<QString> &exempt = {});
