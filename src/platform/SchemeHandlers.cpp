/*
 * Asks xdg-mime for a scheme's default app and remembers the answer, blocking the calling thread
 * while the query runs.
 */
#include "platform/SchemeHandlers.h"

#include <QHash>
#include <QProcess>

bool hasSchemeHandler(const QString &scheme)
{
    static QHash<QString, bool> known;
    if (const auto it = known.constFind(scheme); it != known.cend())
        return *it;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    bool found = false;
    if (query.waitForFinished(2000)) {
        found = query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
                && !query.readAllStandardOutput().trimmed().isEmpty();
    } else {
        query.kill();
        query.waitForFinished(500);
    }
    // A query that failed or timed out is stored as false too, so it is not repeated.
    known.insert(scheme, found);
    return found;
}
