#include "command/HomeView.h"

#include "command/SecretPlaces.h"
#include "command/SystemView.h"
#include "platform/Paths.h"
#include "platform/PlacePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HomeView {

namespace {

using PlacePaths::inside;

QString canonical(const QString &path)
{
    return PlacePaths::existing(path);
}

QString canonicalHome()
{
    const QString home = canonical(homeDir());
    return home.isEmpty() ? QDir::cleanPath(homeDir()) : home;
}

bool isChannel(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && SecretPlaces::isChannel(info.st_mode);
}

// What a link holds, as written.
QString linkText(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size > 0 ? QFile::decodeName(QByteArray(buffer, size)) : QString();
}

// A secret place of the table, or a path with a secret name in it below the home.
bool secret(const QString &path, const QString &home, const QStringList &roots)
{
    if (std::any_of(roots.begin(), roots.end(), [&](const QString &root) { return inside(path, root) || inside(root, path); }))
        return true;
    const QString below = inside(path, home) ? path.mid(home.size()) : path;
    const QStringList parts = below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) { return SecretPlaces::isSecretName(part); });
}

// Each as named and as the system finds it.
QStringList secretRoots()
{
    return SecretPlaces::roots();
}

// A program or a library: a regular executable file that starts as one does ("#!" or an ELF
// header). Settings, keys and data made executable stay what they are.
bool isProgram(const QString &path)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || !(info.st_mode & 0111))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    return start.startsWith("#!") || start == "\x7f" "ELF";
}

// Where a program reached through a link lives: the root of a virtual environment or of a
// prefix for ".../env/bin/x" (its libraries lie beside), else the file itself. A bin folder
// right in a dotfolder of the home, or in a folder that is no such root, is shown alone, never
// that folder's settings.
QString programRoot(const QString &target, const QString &home)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    if (QFileInfo(folder).fileName() != QStringLiteral("bin"))
        return target;
    const QString above = QFileInfo(folder).path();
    if (above == home || (QFileInfo(above).path() == home && QFileInfo(above).fileName().startsWith(QLatin1Char('.'))))
        return folder;
    const QDir root(above);
    if (!root.exists(QStringLiteral("pyvenv.cfg")) && !QFileInfo(above + QStringLiteral("/lib")).isDir())
        return folder;
    return above;
}

// A regular file with more than one name: one of the others may be a hidden file.
bool hasOtherNames(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1;
}

// git's excludes and attributes files as the settings name them ("~/.gitignore_global").
QStringList namedFiles(const QString &settings, const QString &home)
{
    QStringList files;
    QFile in(settings);
    if (!in.open(QIODevice::ReadOnly))
        return files;
    static const QRegularExpression named(QStringLiteral(R"re(^\s*(excludesfile|attributesfile)\s*=\s*"?([^"\n]+?)"?\s*$)re"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(in.read(1 << 20));
    for (auto it = named.globalMatch(text); it.hasNext();) {
        QString path = it.next().captured(2).trimmed();
        if (path.startsWith(QStringLiteral("~/")))
            path = home + path.mid(1);
        files.append(path);
    }
    return files;
}

// Whether a run from `working` finds `path` (canonical, outside the home) as it is: in the
// system's places, its own and private folders, the PATH's programs, or a folder above one of
// them (or above the home). What is not there at all is not there inside either.
bool shownOutside(const QString &path, const QString &working, const QString &home)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    const QList<SystemView::Place> system = SystemView::places();
    QStringList kept = SystemView::freshFolders() + SystemView::ownFolders();
    kept << working << home;
    for (const SystemView::Place &place : system)
        kept << place.path << place.target;
    for (const QString &entry : pathFolders()) {
        const QString found = canonical(entry);
        if (found.isEmpty() || inside(found, home))
            continue;
        kept << QDir::cleanPath(entry);
        if (SystemView::seen(found, system, kept))
            continue;
        for (const auto &program : SystemView::programsOf(found))
            kept << program.second;
    }
    kept += linkedOutside(shown(working, pathFolders()));
    kept.removeAll(QString());
    if (SystemView::seen(path, system, kept))
        return true;
    return std::any_of(kept.begin(), kept.end(), [&](const QString &place) { return inside(place, path); });
}

} // namespace

const QStringList &toolchainPlaces()
{
    static const QStringList places{
        QStringLiteral(".local/bin"),       QStringLiteral(".local/lib"),        QStringLiteral(".cargo/bin"),
        QStringLiteral(".rustup/toolchains"), QStringLiteral(".nvm/versions"), QStringLiteral(".local/share/pnpm"),
        QStringLiteral(".pnpm-store"),
        QStringLiteral(".pyenv/versions"),  QStringLiteral(".pyenv/shims"),      QStringLiteral("go/pkg/mod"),
        QStringLiteral(".m2/repository"),   QStringLiteral(".gradle/caches"),    QStringLiteral(".gradle/wrapper/dists"),
        QStringLiteral(".sdkman/candidates")};
    return places;
}

QStringList linkedOutside(const Shown &view)
{
    const QString home = canonicalHome();
    QStringList folders;
    for (const auto &link : view.links) {
        const QString target = canonical(link.first);
        if (!target.isEmpty() && QFileInfo(target).isDir() && !inside(target, home) && !inside(home, target))
            folders.append(target);
    }
    folders.removeDuplicates();
    return folders;
}

QStringList pathFolders()
{
    return qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

Shown shown(const QString &folder, const QStringList &pathFolders)
{
    return shown(folder, pathFolders, secretRoots());
}

Shown shown(const QString &folder, const QStringList &pathFolders, const QStringList &roots)
{
    const QString home = canonicalHome();
    Shown view;
    const auto show = [&](const QString &path) {
        if (path.isEmpty() || path == home || !inside(path, home) || secret(path, home, roots) || isChannel(path)
            || hasOtherNames(path))
            return false;
        view.places.append(path);
        return true;
    };
    // The person's own entries.
    const QFileInfoList entries = QDir(home).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = home + QLatin1Char('/') + entry.fileName();
        if (entry.fileName().startsWith(QLatin1Char('.')) || secret(path, home, roots))
            continue;
        if (entry.isSymLink())
            view.links.append({path, linkText(path)});
        else
            show(path);
    }
    // The working folder, wherever it lies.
    const QString working = canonical(folder);
    show(working);
    // Programs and libraries, and where their links lead, but for the folders below the working
    // folder: what a build plants there is no program of the person's.
    const auto planted = [&](const QString &path) { return !working.isEmpty() && working != home && inside(path, working); };
    QStringList programFolders;
    for (const QString &place : toolchainPlaces()) {
        const QString found = canonical(home + QLatin1Char('/') + place);
        if (show(found)) {
            view.programs.append(found);
            if (place.endsWith(QStringLiteral("/bin")))
                programFolders.append(found);
        }
    }
    for (const QString &entry : pathFolders) {
        const QString found = canonical(entry);
        if (found.isEmpty() || planted(found) || !inside(found, home) || secret(found, home, roots))
            continue;
        programFolders.append(found);
        if (show(found) && found.mid(home.size() + 1).startsWith(QLatin1Char('.')))
            view.programs.append(found);
    }
    programFolders.removeDuplicates();
    for (const QString &programs : std::as_const(programFolders)) {
        const QFileInfoList links = QDir(programs).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &link : links) {
            if (!link.isSymLink())
                continue;
            const QString target = link.canonicalFilePath();
            if (target.isEmpty() || !inside(target, home) || planted(target) || !isProgram(target))
                continue;
            const QString root = programRoot(target, home);
            if (show(root) && root != target)
                view.programs.append(root);
        }
    }
    // What ordinary commands read and that holds no credentials.
    const QString config = canonical(configHome());
    if (!config.isEmpty()) {
        show(canonical(config + QStringLiteral("/user-dirs.dirs")));
        for (const char *name : {"ignore", "attributes"})
            show(canonical(config + QStringLiteral("/git/") + QLatin1String(name)));
    }
    for (const QString &settings : {home + QStringLiteral("/.gitconfig"), config + QStringLiteral("/git/config")}) {
        const QString found = canonical(settings);
        if (found.isEmpty() || !QFileInfo(found).isFile() || !inside(found, home) || secret(found, home, roots))
            continue;
        view.gitSettings.append(found);
        for (const QString &named : namedFiles(found, home)) {
            const QString file = canonical(named);
            if (QFileInfo(file).isFile())
                show(file);
        }
    }
    // The toolchain manager's settings, as a copy of the default it names.
    const QString toolchains = canonical(home + QStringLiteral("/.rustup/settings.toml"));
    if (QFileInfo(toolchains).isFile() && inside(toolchains, home) && !secret(toolchains, home, roots))
        view.gitSettings.append(toolchains);
    // Outermost first; a place inside another is shown already.
    std::sort(view.places.begin(), view.places.end());
    view.places.removeDuplicates();
    QStringList kept;
    for (const QString &place : std::as_const(view.places)) {
        if (std::none_of(kept.begin(), kept.end(), [&](const QString &outer) { return inside(place, outer); }))
            kept.append(place);
    }
    view.places = kept;
    view.programs.removeDuplicates();
    view.programs.removeIf([&](const QString &place) { return !working.isEmpty() && working != home && inside(working, place); });
    return view;
}

QStringList absentOutside()
{
    const QString home = canonicalHome();
    QStringList places{QStringLiteral("/root"), QStringLiteral("/media"), QStringLiteral("/run/media"),
                       QStringLiteral("/mnt"), QStringLiteral("/var/mail"), QStringLiteral("/var/spool/mail"),
                       QStringLiteral("/var/log/journal"), QStringLiteral("/run/log/journal")};
    // Other people's homes: every home of a person's account, and the home's neighbours.
    ::setpwent();
    while (const passwd *entry = ::getpwent()) {
        if ((entry->pw_uid >= 1000 && entry->pw_uid != 65534) || entry->pw_uid == 0)
            places.append(QFile::decodeName(entry->pw_dir));
    }
    ::endpwent();
    // Wherever the home lies: its neighbours are homes too.
    const QString parent = QFileInfo(home).path();
    if (parent != QStringLiteral("/")) {
        for (const QString &name : QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            places.append(parent + QLatin1Char('/') + name);
    }
    QStringList absent;
    for (const QString &place : std::as_const(places)) {
        const QString found = canonical(place);
        // Never the home itself or a folder above it.
        if (found.isEmpty() || found == QStringLiteral("/") || inside(home, found))
            continue;
        absent.append(found);
    }
    absent.removeDuplicates();
    return absent;
}

bool hides(const QString &path, const QString &folder)
{
    const QString home = canonicalHome();
    if (!inside(path, home)) {
        const QString working = canonical(folder);
        if (!working.isEmpty() && inside(path, working))
            return false;
        const QStringList absent = absentOutside();
        return std::any_of(absent.begin(), absent.end(), [&](const QString &place) { return inside(path, place); })
            || !shownOutside(path, working, home);
    }
    if (path == home)
        return false;
    const QString first = path.mid(home.size() + 1).section(QLatin1Char('/'), 0, 0);
    const Shown view = shown(folder, pathFolders());
    if (!first.startsWith(QLatin1Char('.'))) {
        // What is not there outside is not there inside either: the answer is the same.
        struct stat info;
        if (::lstat(QFile::encodeName(home + QLatin1Char('/') + first).constData(), &info) != 0)
            return false;
        // A top-level entry that is a link shows as a link: through it, what it leads to is judged.
        return !std::any_of(view.places.begin(), view.places.end(), [&](const QString &p) { return inside(path, p); })
            && !std::any_of(view.links.begin(), view.links.end(), [&](const auto &l) { return inside(path, l.first); });
    }
    return !std::any_of(view.places.begin(), view.places.end(), [&](const QString &p) { return inside(path, p); })
        && !view.gitSettings.contains(path);
}

QString cacheFolder()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    return (cache.isEmpty() || !QDir::isAbsolutePath(cache) ? homeDir() + QStringLiteral("/.cache") : cache)
        + QStringLiteral("/Tolvane/confine");
}

QStringList readDenyRules()
{
    const QString home = canonicalHome();
    const Shown view = shown(home, pathFolders());
    // git's settings show only as copies: the files themselves are denied.
    const QStringList &shownPlaces = view.places;
    const QStringList leadingTo = view.places + view.gitSettings;
    QStringList rules;
    const auto deny = [&](const QString &path) {
        rules << QStringLiteral("Read(/") + path + QLatin1Char(')') << QStringLiteral("Read(/") + path + QStringLiteral("/**)");
    };
    // Down through the folders above what is shown, denying each of their other entries.
    QStringList folders{home};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString path = folder + QLatin1Char('/') + entry.fileName();
            if (folder == home && !entry.fileName().startsWith(QLatin1Char('.')))
                continue;
            if (std::any_of(shownPlaces.begin(), shownPlaces.end(), [&](const QString &p) { return inside(path, p); }))
                continue;
            const bool above = std::any_of(leadingTo.begin(), leadingTo.end(), [&](const QString &p) { return inside(p, path); });
            if (above && entry.isDir() && !entry.isSymLink())
                folders.append(path);
            else
                deny(path);
        }
    }
    // The toolchains' settings inside what is shown of them.
    for (const QString &programs : view.programs) {
        rules << QStringLiteral("Read(/") + programs + QStringLiteral("/**/etc/**)");
        for (const char *name : {"config", "*rc", "*.conf", "*.toml"})
            rules << QStringLiteral("Read(/") + programs + QStringLiteral("/**/") + QLatin1String(name) + QLatin1Char(')');
    }
    return rules;
}

} // namespace HomeView
