#include "assistant/ClaudeSessions.h"

namespace ClaudeSessions {

QSet<qint32> &ownPIDs()
{
    static QSet<qint32> pids;
    return pids;
}

} // namespace ClaudeSessions
