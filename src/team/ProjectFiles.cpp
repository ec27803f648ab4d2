/*
 * Lists a project folder, ranks its entries against what is typed after "@", and turns the "@path"
 * words of a message into a note of absolute paths. Listing and ranking share one process-wide
 * cache that holds the last folder walked and is handed out by reference, so calls must come from
 * one thread at a time. The note goes past that cache and asks the file system about each word, so
 * it can also name an item inside a skipped folder such as "build".
 */
#include "team/ProjectFiles.h"

#include "platform/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <tuple>
#include <vector>

namespace ProjectFiles {
namespace {

constexpr int maxEntries = 20000;
constexpr qint64 cacheMs = 30000;

// One listing with its search keys. The three lists run in step: position i speaks of the same
// entry in each, so they must be rebuilt together.
struct Cache
{
    QString folder;
    QDateTime at;
    QList<Entry> entries;
    // Each entry's path in lower case and where its last component starts, worked out once per
    // listing so that a key typed after "@" only compares.
    QStringList lowered;
    QList<qsizetype> nameAt;
};

Cache &cache()
{
    static Cache c;
    return c;
}

int &walks()
{
    static int n = 0;
    return n;
}

// Whole names are compared, case included: "build" is skipped while "Build" and "build2" are
// listed.
bool skipped(const QString &name)
{
    static const QStringList names{".git", "node_modules", "target", "build", "dist", "DerivedData", "Pods", ".build"};
    return names.contains(name);
}

// Depth first, in the file system's order, so a folder's contents follow the folder.
void walk(const QString &root, const QString &dir, QList<Entry> &out)
{
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (it.hasNext()) {
        // All levels of the recursion append to the same list, so once it is full the outer levels
        // return as well.
        if (out.size() >= maxEntries)
            return;
        const QFileInfo info(it.next());
        if (info.isHidden() || info.fileName().startsWith(QLatin1Char('.')))
            continue;
        // A link to a folder is listed as a plain entry and not entered, so links that form a loop
        // cannot keep the walk going.
        const bool folder = info.isDir() && !info.isSymLink();
        if (folder && skipped(info.fileName()))
            continue;
        out.append({info.filePath().mid(root.size() + 1), folder});
        if (folder)
            walk(root, info.filePath(), out);
    }
}

} // namespace

namespace {

const Cache &listed(const QString &folder)
{
    Cache &c = cache();
    const QDateTime now = Clock::instance().now();
    // The age counts from the walk and not from the last use, so steady typing still gets a new
    // listing after 30 s. Asking for another folder replaces the listing at once.
    if (c.at.isValid() && c.folder == folder && c.at.msecsTo(now) < cacheMs)
        return c;
    ++walks();
    QList<Entry> entries;
    QString root = folder;
    // The walk cuts root.size() + 1 characters off each path. With "/p" the item "/p/src/a.cpp"
    // becomes "src/a.cpp"; with "/p/" it would lose the "s" too.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (QFileInfo(root).isDir())
        walk(root, root, entries);
    c = {folder, now, entries, {}, {}};
    c.lowered.reserve(entries.size());
    c.nameAt.reserve(entries.size());
    for (const Entry &e : entries) {
        c.lowered.append(e.path.toLower());
        // For "src/a.cpp" the last slash is at 3 and the name starts at 4; a top-level entry gives
        // -1, so its name starts at 0.
        c.nameAt.append(c.lowered.last().lastIndexOf(QLatin1Char('/')) + 1);
    }
    return c;
}

} // namespace

QList<Entry> list(const QString &folder)
{
    return listed(folder).entries;
}

QList<Entry> matches(const QString &query, const QString &folder, int limit)
{
    const QString q = query.toLower();
    const Cache &c = listed(folder);
    const QList<Entry> &entries = c.entries;
    QList<Entry> out;
    if (q.isEmpty()) {
        for (const Entry &e : entries) {
            if (out.size() >= limit)
                break;
            if (!e.path.contains(QLatin1Char('/')))
                out.append(e);
        }
        return out;
    }
    // (rank, path length, listing position): ordering by all three is the stable order.
    struct Ranked
    {
        int rank;
        qsizetype length;
        qsizetype index;
        bool operator<(const Ranked &o) const { return std::tie(rank, length, index) < std::tie(o.rank, o.length, o.index); }
    };
    // For the query "log", "log.txt" gets rank 0, "src/blog.cpp" rank 1 and "log/a.cpp" rank 2,
    // since there only the folder part matches.
    std::vector<Ranked> ranked;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView path(c.lowered.at(i));
        const QStringView name = path.mid(c.nameAt.at(i));
        int rank = -1;
        if (name.startsWith(q))
            rank = 0;
        else if (name.contains(q))
            rank = 1;
        else if (path.contains(q))
            rank = 2;
        if (rank >= 0)
            ranked.push_back({rank, entries.at(i).path.size(), i});
    }
    // A negative limit counts as zero. Only the part that is returned gets sorted, which keeps a
    // short list cheap over thousands of matches.
    const auto count = std::min<std::size_t>(ranked.size(), std::size_t(std::max(0, limit)));
    std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(count), ranked.end());
    for (std::size_t i = 0; i < count; ++i)
        out.append(entries.at(ranked[i].index));
    return out;
}

std::optional<QString> pointedAt(const QString &text, const QString &folder)
{
    if (!text.contains(QLatin1Char('@')) || folder.isEmpty())
        return std::nullopt;
    static const QString trimmed = QStringLiteral(".,;:!?)");
    // Only what lies inside the project is pointed at: "@../x" or a link out names nothing.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    QStringList found;
    static const QRegularExpression spaces(QStringLiteral("[ \n]"));
    for (const QString &word : text.split(spaces, Qt::SkipEmptyParts)) {
        if (!word.startsWith(QLatin1Char('@')))
            continue;
        QString rest = word.mid(1);
        // Punctuation of the sentence around the path goes from both ends: "@src/a.cpp)," names
        // "src/a.cpp".
        while (!rest.isEmpty() && trimmed.contains(rest.front()))
            rest.remove(0, 1);
        while (!rest.isEmpty() && trimmed.contains(rest.back()))
            rest.chop(1);
        if (rest.isEmpty())
            continue;
        const QString full = QDir(folder).filePath(rest);
        const QString real = QFileInfo(full).canonicalFilePath();
        // Both paths have their links resolved, and an item that does not exist resolves to an
        // empty one. The added slash keeps siblings out: "/pq/a" begins with "/p" but does not lie
        // inside it.
        if (real.isEmpty() || !(real == root || real.startsWith(root + QLatin1Char('/'))))
            continue;
        // The note gets the path as written, not the resolved one, and repeats are dropped.
        if (!found.contains(full))
            found.append(full);
    }
    if (found.isEmpty())
        return std::nullopt;
    return QStringLiteral("[The person pointed at: ") + found.join(QStringLiteral(", ")) + QLatin1Char(']');
}

int walkCount()
{
    return walks();
}

} // namespace ProjectFiles
