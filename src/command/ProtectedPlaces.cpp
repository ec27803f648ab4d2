/*
 * Judges paths by the names of their parts and by the hooks folder a repository's git config
 * names. The path test makes a path absolute, follows its links, checks the name of each part
 * through BuildRules, and reads the config only when no name has settled the matter. The ask rules
 * are built from a fixed list of names instead, so that list and BuildRules are kept up
 * separately. No result is kept between calls, so a changed link or config counts at the next one.
 */
#include "command/ProtectedPlaces.h"

#include "command/BuildRules.h"
#include "platform/PlacePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ProtectedPlaces {

namespace {

struct Place final
{
    const char *name;
    // Decides how many patterns editAskRules writes: a folder gets a second one for what lies
    // under it, a file just the one for its own name.
    bool folder;
};

// The common ones, for the agents' own editing rules, which match by pattern; isProtectedName
// judges every name by its kind.
constexpr Place places[] = {
    {".git", true},          {".husky", true},        {".githooks", true},   {".pre-commit-config.yaml", false},
    {".npmrc", false},       {".yarnrc", false},      {".yarnrc.yml", false}, {".pnpmfile.cjs", false},
    {".envrc", false},       {".vscode", true},       {".idea", true},       {".devcontainer", true},
    {".claude", true},       {".mcp.json", false},    {".codex", true},      {".gemini", true},
    {".cursor", true},       {".zed", true},          {".helix", true},      {".nvim.lua", false},
    {".aider.conf.yml", false}, {".env", false},      {".cargo", true},      {".yarn", true},
    {"AGENTS.md", false},    {"CLAUDE.md", false},
};

bool within(const QString &path, const QString &place)
{
    return PlacePaths::inside(path, place);
}

// `path` with the links of its longest existing part followed.
QString resolved(const QString &path)
{
    // Cuts names off the end until something exists, and prepends each so that they keep their
    // order. With only /p there, "/p/new/a.txt" leaves "/p" and the rest "new", "a.txt", which are
    // put back after the links of "/p" are followed. A file about to be created can thus be judged
    // by where it would land.
    QString existing = path;
    QStringList rest;
    while (!existing.isEmpty() && existing != QStringLiteral("/") && !QFileInfo::exists(existing)) {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString found = QFileInfo(existing).canonicalFilePath();
    if (found.isEmpty())
        found = existing;
    for (const QString &part : std::as_const(rest))
        found += (found.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    return found;
}

bool hasProtectedPart(const QString &path)
{
    // Each part counts, not just the last, so "/p/.git/hooks/x" is caught by its ".git".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) { return isProtectedName(part); });
}

// The folder above `folder` (or itself) that holds ".git", if any.
QString repositoryTop(const QString &folder)
{
    QString at = folder;
    for (;;) {
        // An existence test, as ".git" may be a folder or a file that points elsewhere;
        // namedHooksFolder tells the two apart.
        if (QFileInfo::exists(at + QStringLiteral("/.git")))
            return at;
        // The root is its own parent, which is what ends the loop when no repository is found.
        const QString up = QFileInfo(at).path();
        if (up == at)
            return {};
        at = up;
    }
}

} // namespace

bool isProtectedName(const QString &name)
{
    const QByteArray bytes = QFile::encodeName(name);
    return BuildRules::isRepositoryName(bytes) || BuildRules::isToolSettings(bytes);
}

QString namedHooksFolder(const QString &folder)
{
    const QString top = repositoryTop(QDir::cleanPath(folder));
    if (top.isEmpty())
        return {};
    QString gitDir = top + QStringLiteral("/.git");
    // A ".git" file holds a line such as "gitdir: ../main/.git/modules/sub". The 7 characters of
    // "gitdir:" are cut off, and a relative remainder is taken from the folder that holds the
    // file.
    if (QFileInfo(gitDir).isFile()) {
        QFile link(gitDir);
        if (!link.open(QIODevice::ReadOnly))
            return {};
        const QString line = QString::fromUtf8(link.readLine(4096)).trimmed();
        if (!line.startsWith(QStringLiteral("gitdir:")))
            return {};
        gitDir = QDir(top).absoluteFilePath(line.mid(7).trimmed());
    }
    QFile config(gitDir + QStringLiteral("/config"));
    if (!config.open(QIODevice::ReadOnly) || config.size() > 1 << 20)
        return {};
    // The key as git reads it: any case, in the [core] section, an optional quoted value.
    static const QRegularExpression section(QStringLiteral(R"(^\s*\[\s*([A-Za-z0-9.-]+)\s*\])"));
    static const QRegularExpression key(QStringLiteral(R"(^\s*hookspath\s*=\s*(.*?)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    QString current;
    QString value;
    // A later hooksPath overwrites an earlier one, so the last in the file wins. The section name
    // is put in lower case before it is compared, so "[Core]" counts as well.
    for (const QString &line : QString::fromUtf8(config.readAll()).split(QLatin1Char('\n'))) {
        if (const auto m = section.match(line); m.hasMatch())
            current = m.captured(1).toLower();
        else if (const auto k = key.match(line); k.hasMatch() && current == QStringLiteral("core"))
            value = k.captured(1);
    }
    // The size test keeps a lone quote mark, which both starts and ends with one, from being taken
    // for a quoted value.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    if (value.isEmpty())
        return {};
    // Only the "~" is replaced: "~/hooks" becomes the home path plus "/hooks". This has to come
    // before absoluteFilePath, which would take "~" for a folder name under the top.
    if (value.startsWith(QStringLiteral("~/")))
        value = QDir::homePath() + value.mid(1);
    return QDir::cleanPath(QDir(top).absoluteFilePath(value));
}

bool holds(const QString &path, const QString &folder)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : folder + QLatin1Char('/') + path);
    const QString real = resolved(absolute);
    // Both spellings are tested: the written one catches a ".git" that is itself a link to another
    // place, the followed one a plain name that links into a ".git".
    if (hasProtectedPart(absolute) || hasProtectedPart(real))
        return true;
    const QString hooks = namedHooksFolder(folder);
    // Each spelling of the path is compared with the matching spelling of the hooks folder, so a
    // link on either side doesn't hide that they are one place.
    return !hooks.isEmpty() && (within(absolute, hooks) || within(real, resolved(hooks)));
}

QStringList editAskRules()
{
    QStringList rules;
    for (const char *tool : {"Edit", "Write", "MultiEdit", "NotebookEdit"}) {
        for (const Place &place : places) {
            const QString name = QLatin1String(place.name);
            rules << QStringLiteral("%1(//**/%2)").arg(QLatin1String(tool), name);
            if (place.folder)
                rules << QStringLiteral("%1(//**/%2/**)").arg(QLatin1String(tool), name);
        }
    }
    return rules;
}

QString editSettings()
{
    const QJsonObject settings{
        {QStringLiteral("permissions"), QJsonObject{{QStringLiteral("ask"), QJsonArray::fromStringList(editAskRules())}}}};
    return QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

} // namespace ProtectedPlaces
