#pragma once

#include <QSet>

// The watcher of the person's own Claude Code sessions skips the processes in this set: the
// Assistant's own agent runs. Main thread only.
namespace ClaudeSessions {
QSet<qint32> &ownPIDs();
} // namespace ClaudeSessions
