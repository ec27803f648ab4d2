/*
 * Reads the include lines of the .h and .cpp files in a source tree and reports those that break
 * one chosen rule about which folder may include which. findViolations drives it: readTree builds
 * a graph from each file to its includes, folderEdges condenses that graph into pairs of folders,
 * and breach judges one include at a time with both at hand, giving a reason or an empty string.
 * Graph keys, resolved targets and folder names are compared as plain text, so they must all stay
 * relative to the root, cleaned and with forward slashes.
 */
#include "IncludeRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace {

// readIncludes fills this by position, so the members must keep their order. An empty `resolved`
// marks an include that names no file of the tree, such as a Qt or standard header.
struct Include final
{
    int line = 0;
    QString written;  // the line, trimmed
    QString target;   // between the quotes or brackets
    QString resolved; // a file of the tree (relative to its root), or empty
};

using IncludeGraph = QHash<QString, QList<Include>>;
// Which folder includes which, as (including, included) by pairFolder.
using FolderEdges = QSet<std::pair<QString, QString>>;

// Spelled as resolve() returns a path, because it is compared with resolved paths as text.
const QString kAppModel = QStringLiteral("app/AppModel.h");

bool isUnder(const QString &file, const QString &folder)
{
    // The added slash keeps the match to whole folder names: "team/A.h" is under "team",
    // "teamwork/A.h" is not.
    return file.startsWith(folder + QLatin1Char('/'));
}

bool isEngine(const QString &file)
{
    // An entry may be a nested folder: "planner/timers/T.h" counts as an engine, "planner/P.h"
    // does not.
    for (const char *folder : {"agents", "assistant", "team", "tools", "intents", "planner/timers"})
        if (isUnder(file, QLatin1String(folder)))
            return true;
    return false;
}

QString resolve(const QDir &root, const QString &file, const QString &target, bool quoted)
{
    // The order decides which file wins when both places hold one. A bracketed include is tried
    // against the root alone.
    QStringList candidates;
    if (quoted)
        candidates << QFileInfo(file).path() + QLatin1Char('/') + target;
    candidates << target;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString clean = QDir::cleanPath(candidate);
        // A path that climbs out of the root or is absolute cannot be a file of the tree. From
        // "ui/pages/A.cpp", "../B.h" first becomes "ui/pages/../B.h", cleaned to "ui/B.h"; as a
        // bare candidate it stays "../B.h" and is dropped here.
        if (clean.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(clean))
            continue;
        if (QFileInfo(root.filePath(clean)).isFile())
            return clean;
    }
    return {};
}

QList<Include> readIncludes(const QDir &root, const QString &file)
{
    // Capture 1 is the opening quote or bracket, which decides how the target resolves, and
    // capture 2 is the target. Lines are matched one by one and preprocessor conditions are not
    // evaluated, so an include inside an #if block counts too.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QList<Include> includes;
    QFile f(root.filePath(file));
    if (!f.open(QIODevice::ReadOnly))
        return includes;
    int number = 0;
    while (!f.atEnd()) {
        const QString text = QString::fromUtf8(f.readLine());
        // Counted before the match is tested, so lines without an include still move the number on
        // and the first line is 1.
        ++number;
        const QRegularExpressionMatch m = includeLine.match(text);
        if (!m.hasMatch())
            continue;
        const bool quoted = m.captured(1) == QLatin1String("\"");
        includes.append({number, text.trimmed(), m.captured(2), resolve(root, file, m.captured(2), quoted)});
    }
    return includes;
}

IncludeGraph readTree(const QString &sourceRoot)
{
    const QDir root(sourceRoot);
    IncludeGraph graph;
    // Files of other suffixes get no entry of their own. An include may still resolve to one, and
    // graph.value() then gives an empty list for it.
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = root.relativeFilePath(it.next());
        graph.insert(file, readIncludes(root, file));
    }
    return graph;
}

// The folder the pair rules count a file in: its top folder, and inside ui/ its top folder
// there, ui/'s own files counting as ui/ itself. Empty for a file at the root (the entry).
QString pairFolder(const QString &file)
{
    // "main.cpp" gives one part and so no folder, "planner/timers/T.h" gives "planner",
    // "ui/Window.h" gives "ui", and "ui/pages/list/Row.h" gives "ui/pages".
    const QStringList parts = file.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return {};
    if (parts.first() == QLatin1String("ui"))
        return parts.size() > 2 ? QStringLiteral("ui/") + parts.at(1) : QStringLiteral("ui");
    return parts.first();
}

bool isUiFolder(const QString &folder)
{
    return folder == QLatin1String("ui") || isUnder(folder, QStringLiteral("ui"));
}

FolderEdges folderEdges(const IncludeGraph &graph)
{
    // Pairs of a folder with itself, or with the empty folder of a root file, go in as well;
    // mutualInclude filters them out.
    FolderEdges edges;
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        for (const Include &include : it.value()) {
            if (!include.resolved.isEmpty())
                edges.insert({pairFolder(it.key()), pairFolder(include.resolved)});
        }
    }
    return edges;
}

// Why the include from `file` to `to` joins two folders of one kind (core or ui/) that include
// each other, or empty.
QString mutualInclude(const QString &file, const QString &to, bool ui, const FolderEdges &edges)
{
    const QString from = pairFolder(file);
    const QString into = pairFolder(to);
    // Both folders must be of the kind asked for, so an include between a core folder and ui/ is
    // no matter for either pair rule.
    if (from.isEmpty() || into.isEmpty() || from == into || isUiFolder(from) != ui || isUiFolder(into) != ui)
        return {};
    // The include at hand is itself the edge from `from` to `into`, so only the way back has to be
    // looked up. Each include line between such a pair is reported, on both sides.
    if (!edges.contains({into, from}))
        return {};
    return QStringLiteral("%1/ and %2/ include each other").arg(from, into);
}

// Walks the includes depth first and stops at the first one that leads to the header. `seen`
// carries answers from one call to the next, so it belongs to a single graph.
bool reachesAppModel(const IncludeGraph &graph, const QString &file, QHash<QString, bool> &seen)
{
    if (file == kAppModel)
        return true;
    if (const auto known = seen.constFind(file); known != seen.cend())
        return *known;
    seen.insert(file, false); // an include cycle ends here
    for (const Include &include : graph.value(file)) {
        if (!include.resolved.isEmpty() && reachesAppModel(graph, include.resolved, seen)) {
            seen.insert(file, true);
            return true;
        }
    }
    return false;
}

bool isWidgetHeader(const Include &include, const QSet<QString> &widgetHeaders)
{
    // A target found in the tree is the project's own file, even if it shares its name with a Qt
    // header.
    if (!include.resolved.isEmpty())
        return false;
    return include.target == QLatin1String("QtWidgets") || include.target.startsWith(QLatin1String("QtWidgets/"))
        || widgetHeaders.contains(include.target);
}

// Why `include` of `file` breaks `rule`, or empty when it does not.
QString breach(DirectionRule rule, const QString &file, const Include &include, const IncludeGraph &graph,
               const QSet<QString> &widgetHeaders, QHash<QString, bool> &reach, const FolderEdges &edges)
{
    // Empty for an include from outside the tree. isUnder() is false for an empty path, so rules
    // that forbid a folder need no check for it, while rules that list the allowed folders must
    // test isEmpty() first or they would report every system header.
    const QString &to = include.resolved;
    switch (rule) {
    case DirectionRule::WidgetsOnlyInUi:
        if (!isUnder(file, QStringLiteral("ui")) && isWidgetHeader(include, widgetHeaders))
            return QStringLiteral("Qt Widgets headers belong under ui/");
        break;
    case DirectionRule::UiOnlyFromEntry:
        if (!isUnder(file, QStringLiteral("ui")) && file != QLatin1String("main.cpp") && isUnder(to, QStringLiteral("ui")))
            return QStringLiteral("only the entry (main.cpp) includes ui/ from outside ui/");
        break;
    case DirectionRule::EnginesWithoutAppModel:
        if (!isEngine(file) || to.isEmpty())
            break;
        if (to == kAppModel)
            return QStringLiteral("engines never include app/AppModel.h");
        // An engine's own header is checked where it stands; a step out of the engines is checked here.
        if (!isEngine(to) && reachesAppModel(graph, to, reach))
            return QStringLiteral("leads to app/AppModel.h, which engines never include");
        break;
    case DirectionRule::PlatformIncludesNothing:
        if (isUnder(file, QStringLiteral("platform")) && !to.isEmpty() && !isUnder(to, QStringLiteral("platform")))
            return QStringLiteral("platform/ includes nothing of ours");
        break;
    case DirectionRule::StoreOnlyOnPlatform:
        if (isUnder(file, QStringLiteral("store")) && !to.isEmpty() && !isUnder(to, QStringLiteral("store"))
            && !isUnder(to, QStringLiteral("platform")))
            return QStringLiteral("store/ includes only platform/");
        break;
    case DirectionRule::VocabularyOnlyOnStore:
        if (isUnder(file, QStringLiteral("vocabulary")) && !to.isEmpty() && !isUnder(to, QStringLiteral("vocabulary"))
            && !isUnder(to, QStringLiteral("store")) && !isUnder(to, QStringLiteral("platform")))
            return QStringLiteral("vocabulary/ includes only store/ and platform/");
        break;
    case DirectionRule::TeamWithoutAssistant:
        if (isUnder(file, QStringLiteral("team")) && isUnder(to, QStringLiteral("assistant")))
            return QStringLiteral("team/ never includes assistant/");
        break;
    case DirectionRule::AssistantWithoutTeam:
        if (isUnder(file, QStringLiteral("assistant")) && isUnder(to, QStringLiteral("team")))
            return QStringLiteral("assistant/ never includes team/");
        break;
    case DirectionRule::AgentsBelowChatAndTeam:
        if (isUnder(file, QStringLiteral("agents"))
            && (isUnder(to, QStringLiteral("assistant")) || isUnder(to, QStringLiteral("team"))))
            return QStringLiteral("agents/ includes neither assistant/ nor team/");
        break;
    case DirectionRule::CoreFoldersOneWay:
        return mutualInclude(file, to, false, edges);
    case DirectionRule::UiFoldersOneWay:
        return mutualInclude(file, to, true, edges);
    }
    return {};
}

} // namespace

QString DirectionViolation::text() const
{
    // The include line and the reason go in through one arg() call, so a "%4" in the include line
    // is not taken for a place to fill.
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(include, reason);
}

QSet<QString> widgetHeaderNames(const QString &qtWidgetsIncludeDir)
{
    // A folder that does not exist gives an empty set, which leaves isWidgetHeader only its tests
    // for the QtWidgets name.
    const QStringList names = QDir(qtWidgetsIncludeDir).entryList(QDir::Files);
    return QSet<QString>(names.cbegin(), names.cend());
}

QList<DirectionViolation> findViolations(const QString &sourceRoot, DirectionRule rule,
                                         const QSet<QString> &widgetHeaders)
{
    const IncludeGraph graph = readTree(sourceRoot);
    // Put on only when a violation is recorded: breach tests folders on the path without it, as
    // "store/A.h" and not "src/store/A.h".
    const QString prefix = QDir(sourceRoot).dirName() + QLatin1Char('/');
    QStringList files = graph.keys();
    // QHash has no fixed order; sorting keeps the report the same from run to run.
    files.sort();
    const FolderEdges edges = folderEdges(graph);
    // Shared by all files of this run, so headers included from many places are not walked again
    // each time.
    QHash<QString, bool> reach;
    QList<DirectionViolation> found;
    for (const QString &file : std::as_const(files)) {
        for (const Include &include : graph.value(file)) {
            const QString reason = breach(rule, file, include, graph, widgetHeaders, reach, edges);
            if (!reason.isEmpty())
                found.append({rule, prefix + file, include.line, include.written, reason});
        }
    }
    return found;
}

QStringList texts(const QList<DirectionViolation> &violations)
{
    QStringList lines;
    for (const DirectionViolation &v : violations)
        lines.append(v.text());
    return lines;
}
