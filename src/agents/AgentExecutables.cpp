/*
 * Finds the command-line programs by testing a list of install paths in order and remembers the
 * outcome for a short while. find() does the search on disk; executable() wraps it with a cache
 * shared by all threads, and agentPaths() asks executable() for both programs. The cache is read
 * and replaced only while lock() is held. That mutex is not recursive, so code holding it must not
 * call executable() or agentPaths().
 */
#include "agents/AgentExecutables.h"

#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>

namespace AgentExecutables {

namespace {

struct Cache
{
    // Tells "never searched" apart from "searched and found nothing", which is kept as an empty
    // hash.
    bool filled = false;
    QDateTime at;
    QHash<int, QString> paths;
};

// A function-local static is created on first use, and C++ makes that safe when several threads
// arrive together.
QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

Cache &cache()
{
    static Cache c;
    return c;
}

// Negative when a sorts before b in plain numeric order.
int numericCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs of digits are compared as text, without conversion, so a long run can't overflow.
        // For "v9.11.2" and "v20.1.0" the "v" matches, then "9" is shorter than "20" and the first
        // name sorts lower.
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            QString da = a.mid(i, ei - i);
            QString db = b.mid(j, ej - j);
            // Leading zeros go first, or length would not reflect value: "007" becomes "7", while
            // "000" keeps one "0".
            while (da.size() > 1 && da.front() == QLatin1Char('0'))
                da.remove(0, 1);
            while (db.size() > 1 && db.front() == QLatin1Char('0'))
                db.remove(0, 1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c;
            i = ei;
            j = ej;
        } else {
            if (a.at(i) != b.at(j))
                return a.at(i).unicode() < b.at(j).unicode() ? -1 : 1;
            ++i;
            ++j;
        }
    }
    // With everything equal so far, the longer name is the higher one: "1.2.1" beats "1.2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// QFileInfo follows links, so a link counts as whatever it points to and a dangling one fails. The
// isFile() test keeps out folders, which usually carry the execute bit too.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
}

} // namespace

QStringList sortedByVersionDescending(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return numericCompare(a, b) > 0; });
    return names;
}

// Order is preference: the first candidate that exists and can be run wins, so moving a line
// changes which install is used.
std::optional<QString> find(ChatProvider provider)
{
    const bool claude = provider == ChatProvider::claude;
    const QString name = claude ? QStringLiteral("claude") : QStringLiteral("codex");
    const QString home = homeDir();
    QStringList candidates{home + QStringLiteral("/.local/bin/") + name};
    if (claude)
        candidates << home + QStringLiteral("/.claude/local/claude");
    candidates << QStringLiteral("/home/linuxbrew/.linuxbrew/bin/") + name
               << home + QStringLiteral("/.linuxbrew/bin/") + name
               << QStringLiteral("/usr/local/bin/") + name
               << QStringLiteral("/usr/bin/") + name
               << home + QStringLiteral("/.npm-global/bin/") + name
               << home + QStringLiteral("/.volta/bin/") + name
               << home + QStringLiteral("/.bun/bin/") + name
               << home + QStringLiteral("/.asdf/shims/") + name
               << home + QStringLiteral("/.local/share/mise/shims/") + name
               << home + QStringLiteral("/.local/share/pnpm/") + name;
    // Under each root the highest version comes first. Both folder layouts are tried for every
    // root; a path that doesn't exist simply fails the test below, and a missing root lists no
    // versions.
    for (const QString &root : {home + QStringLiteral("/.nvm/versions/node"),
                                home + QStringLiteral("/.local/share/fnm/node-versions"),
                                home + QStringLiteral("/.fnm/node-versions")}) {
        for (const QString &version : sortedByVersionDescending(entries(root))) {
            candidates << root + QLatin1Char('/') + version + QStringLiteral("/bin/") + name
                       << root + QLatin1Char('/') + version + QStringLiteral("/installation/bin/") + name;
        }
    }
    for (const QString &candidate : candidates) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> executable(ChatProvider provider)
{
    if (provider == ChatProvider::assistant)
        return std::nullopt;
    const int key = provider == ChatProvider::chatGPT ? int(ChatProvider::chatGPT) : int(ChatProvider::claude);
    // Held through the search as well, so threads arriving together wait for one search instead of
    // each starting their own.
    QMutexLocker locker(&lock());
    Cache &c = cache();
    const QDateTime now = Clock::instance().now();
    // An entry 19999 ms old is still used, one of 20000 ms is not. A negative age means the clock
    // was set back; without that test the entry could stay in use far too long.
    if (!c.filled || c.at.msecsTo(now) >= 20000 || c.at.msecsTo(now) < 0) {
        // Both programs are looked up together because they share one time stamp.
        QHash<int, QString> paths;
        if (const auto path = find(ChatProvider::claude))
            paths.insert(int(ChatProvider::claude), *path);
        if (const auto path = find(ChatProvider::chatGPT))
            paths.insert(int(ChatProvider::chatGPT), *path);
        // The time is read again after the search, so a slow search doesn't use up part of the
        // entry's life.
        c = {true, Clock::instance().now(), paths};
    }
    if (!c.paths.contains(key))
        return std::nullopt;
    return c.paths.value(key);
}

QStringList agentPaths()
{
    QStringList paths;
    if (const auto path = executable(ChatProvider::claude))
        paths << *path;
    if (const auto path = executable(ChatProvider::chatGPT))
        paths << *path;
    return paths;
}

void resetForTesting()
{
    QMutexLocker locker(&lock());
    cache() = {};
}

} // namespace AgentExecutables
