#include "command/ProtectedPlaces.h"

#include "platform/PlacePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>

#include <deque>

namespace ProtectedPlaces {

namespace {

struct Place final
{
    const char *name;
    bool folder;
};

// ".git" is a folder or a "gitdir:" file; missing, it is held as an empty folder, which git
// passes over as no repository.
constexpr Place places[] = {
    {".git", true},          {".husky", true},        {".githooks", true},   {".pre-commit-config.yaml", false},
    {".npmrc", false},       {".yarnrc", false},      {".yarnrc.yml", false}, {".pnpmfile.cjs", false},
    {".envrc", false},       {".vscode", true},       {".idea", true},       {".devcontainer", true},
    {".claude", true},       {".mcp.json", false},
};

bool within(const QString &path, const QString &place)
{
    return PlacePaths::inside(path, place);
}

// `path` with the links of its longest existing part followed.
QString resolved(const QString &path)
{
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
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) { return isProtectedName(part); });
}

// The folder above `folder` (or itself) that holds ".git", if any.
QString repositoryTop(const QString &folder)
{
    QString at = folder;
    for (;;) {
        if (QFileInfo::exists(at + QStringLiteral("/.git")))
            return at;
        const QString up = QFileInfo(at).path();
        if (up == at)
            return {};
        at = up;
    }
}

// The nested repositories whose missing places are held too, at most.
constexpr int nestedRepositories = 16;

} // namespace

bool isProtectedName(const QString &name)
{
    return std::any_of(std::begin(places), std::end(places),
                       [&](const Place &place) { return name.compare(QLatin1String(place.name), Qt::CaseInsensitive) == 0; });
}

QString namedHooksFolder(const QString &folder)
{
    const QString top = repositoryTop(QDir::cleanPath(folder));
    if (top.isEmpty())
        return {};
    QString gitDir = top + QStringLiteral("/.git");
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
    for (const QString &line : QString::fromUtf8(config.readAll()).split(QLatin1Char('\n'))) {
        if (const auto m = section.match(line); m.hasMatch())
            current = m.captured(1).toLower();
        else if (const auto k = key.match(line); k.hasMatch() && current == QStringLiteral("core"))
            value = k.captured(1);
    }
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    if (value.isEmpty())
        return {};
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
    if (hasProtectedPart(absolute) || hasProtectedPart(real))
        return true;
    const QString hooks = namedHooksFolder(folder);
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

Inside inside(const QString &writable, const QString &hooksFolder)
{
    Inside found;
    if (writable.isEmpty())
        return found;
    // Each repository's top (and the writable folder's own) must not gain what is missing.
    QStringList tops{writable};
    struct Pending final
    {
        QString path;
        int depth;
    };
    std::deque<Pending> queue{{writable, 0}};
    int entries = 0;
    while (!queue.empty() && entries < scanEntries) {
        const Pending at = queue.front();
        queue.pop_front();
        DIR *dir = ::opendir(QFile::encodeName(at.path).constData());
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name == QStringLiteral(".") || name == QStringLiteral(".."))
                continue;
            if (++entries >= scanEntries)
                break;
            const QString path = at.path + QLatin1Char('/') + name;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info{};
                if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
                    continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
            if (isProtectedName(name)) {
                // A link is held where it leads, when that lies inside.
                if (type == DT_LNK) {
                    const QString target = QFileInfo(path).canonicalFilePath();
                    if (within(target, writable))
                        found.existing.append(target);
                } else {
                    found.existing.append(path);
                }
                if (name == QStringLiteral(".git") && at.path != writable && tops.size() <= nestedRepositories)
                    tops.append(at.path);
                // A "gitdir:" file's repository, when it lies inside.
                if (name == QStringLiteral(".git") && type == DT_REG) {
                    QFile link(path);
                    if (link.open(QIODevice::ReadOnly)) {
                        const QString line = QString::fromUtf8(link.readLine(4096)).trimmed();
                        if (line.startsWith(QStringLiteral("gitdir:"))) {
                            const QString target = QFileInfo(QDir(at.path).absoluteFilePath(line.mid(7).trimmed())).canonicalFilePath();
                            if (within(target, writable))
                                found.existing.append(target);
                        }
                    }
                }
                continue;
            }
            // What is fetched rather than made holds no project of the person's.
            if (type == DT_DIR && at.depth + 1 < scanDepth && name != QStringLiteral("node_modules"))
                queue.push_back({path, at.depth + 1});
        }
        ::closedir(dir);
    }
    for (const QString &top : std::as_const(tops)) {
        for (const Place &place : places) {
            const QString path = top + QLatin1Char('/') + QLatin1String(place.name);
            QFileInfo info(path);
            if (info.exists() || info.isSymLink())
                continue;
            (place.folder ? found.missingFolders : found.missingFiles).append(path);
        }
    }
    if (!hooksFolder.isEmpty() && within(hooksFolder, writable) && !hasProtectedPart(hooksFolder.mid(writable.size()))) {
        if (QFileInfo(hooksFolder).isDir())
            found.existing.append(hooksFolder);
        else if (!QFileInfo::exists(hooksFolder) && QFileInfo(QFileInfo(hooksFolder).path()).isDir())
            found.missingFolders.append(hooksFolder);
    }
    found.existing.removeDuplicates();
    return found;
}

} // namespace ProtectedPlaces
