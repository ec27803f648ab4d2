#include "command/ConfinementPlan.h"

#include "command/ConfinedEnvironment.h"
#include "command/Confinement.h"
#include "command/GitSettingsCopy.h"
#include "platform/Paths.h"
#include "platform/PlacePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

extern char **environ;

namespace ConfinementPlan {

namespace {

using PlacePaths::inside;

// A build's caches: a private folder of their own inside the private /tmp.
const QString cacheFolder = QStringLiteral("/tmp/.cache");

bool isFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Folders that hold what other programs of the session reach each other through (sockets of
// the bus, the agent, the display, this app) or leave behind: a confined run gets them empty.
const QStringList &freshFolders()
{
    static const QStringList folders{QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/run"),
                                     QStringLiteral("/dev/shm")};
    return folders;
}

// The empty regular file that stands in for each hidden one, remade should it have grown.
QString makeCoverFile(const QString &cache, QString &problem)
{
    const QString path = cache + QStringLiteral("/empty");
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink() && info.size() == 0)
        return path;
    const QByteArray bytes = QFile::encodeName(path);
    // Only what stands there is taken away: a run starting beside this one may be making it.
    const bool there = info.exists() || info.isSymLink();
    if (!QDir().mkpath(cache) || (there && ::unlink(bytes.constData()) != 0 && errno != ENOENT)) {
        problem = QStringLiteral("the empty file that covers hidden names could not be made in %1 (%2)")
                      .arg(cache, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0400);
    // Another run that started at the same moment made it first.
    if (fd < 0 && errno == EEXIST) {
        const QFileInfo made(path);
        if (made.isFile() && !made.isSymLink() && made.size() == 0)
            return path;
        errno = EEXIST;
    }
    if (fd < 0) {
        problem = QStringLiteral("the empty file that covers hidden names could not be made at %1 (%2)")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    ::close(fd);
    return path;
}

} // namespace

QList<PrivateFolder> Plan::privateFolders() const
{
    QList<PrivateFolder> folders;
    for (const Step &step : steps) {
        if (const auto *folder = std::get_if<PrivateFolder>(&step))
            folders.append(*folder);
    }
    return folders;
}

QStringList render(const Plan &plan)
{
    QStringList args;
    args << QStringLiteral("--ro-bind") << QStringLiteral("/") << QStringLiteral("/") << QStringLiteral("--dev")
         << QStringLiteral("/dev") << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--unshare-all")
         << QStringLiteral("--cap-drop") << QStringLiteral("ALL") << QStringLiteral("--die-with-parent")
         << QStringLiteral("--new-session");
    for (const Step &step : plan.steps) {
        if (const auto *bind = std::get_if<Bind>(&step)) {
            args << (bind->readOnly ? QStringLiteral("--ro-bind") : QStringLiteral("--bind")) << bind->source << bind->place;
        } else if (const auto *overlay = std::get_if<Overlay>(&step)) {
            args << QStringLiteral("--overlay-src") << overlay->source << QStringLiteral("--overlay") << overlay->upper << overlay->work
                 << overlay->place;
        } else if (const auto *empty = std::get_if<EmptyFolder>(&step)) {
            args << QStringLiteral("--tmpfs") << empty->place << QStringLiteral("--remount-ro") << empty->place;
        } else if (const auto *file = std::get_if<EmptyFile>(&step)) {
            args << QStringLiteral("--ro-bind") << plan.coverFile << file->place;
        } else if (const auto *folder = std::get_if<PrivateFolder>(&step)) {
            args << QStringLiteral("--size") << QString::number(folder->size) << QStringLiteral("--tmpfs") << folder->place;
        } else if (const auto *link = std::get_if<Link>(&step)) {
            args << QStringLiteral("--symlink") << link->target << link->place;
        } else if (const auto *again = std::get_if<ReadOnlyAgain>(&step)) {
            args << QStringLiteral("--remount-ro") << again->place;
        }
    }
    if (!plan.folder.isEmpty())
        args << QStringLiteral("--chdir") << plan.folder;
    args << QStringLiteral("--") << plan.command;
    return args;
}

Home homeFor(const HomeView::Shown &shown, const SecretPlaces::Present &hidden, const QString &cache)
{
    Home view;
    view.shown = shown;
    view.coverFile = makeCoverFile(cache, view.problem);
    if (!view.problem.isEmpty())
        return view;
    for (const QString &settings : view.shown.gitSettings + hidden.gitSettings) {
        const GitSettingsCopy::Copy copy = GitSettingsCopy::copyOf(settings, cache + QStringLiteral("/copies"));
        if (!copy.problem.isEmpty()) {
            view.problem = QStringLiteral("the copy of git's settings %1 could not be written (%2)").arg(settings, copy.problem);
            return view;
        }
        // Settings this process cannot read, the run could not either: they are covered all the same.
        if (copy.path.isEmpty())
            view.uncopied.append(settings);
        else
            view.copies.append({copy.path, settings});
    }
    return view;
}

QStringList scannedFolders(const HomeView::Shown &shown, const QString &folder, const QString &writable)
{
    const QString homeFolder = PlacePaths::resolved(homeDir());
    QStringList folders;
    for (const QString &place : shown.places) {
        if (QFileInfo(place).isDir())
            folders.append(place);
    }
    for (const QString &place : {folder, writable}) {
        if (!place.isEmpty() && place != homeFolder)
            folders.append(place);
    }
    for (const auto &link : shown.links) {
        const QString target = PlacePaths::existing(link.first);
        // A link to the root or above the home shows the system, which no scan covers.
        if (!target.isEmpty() && QFileInfo(target).isDir() && !inside(target, homeFolder) && !inside(homeFolder, target))
            folders.append(target);
    }
    folders.removeDuplicates();
    return folders;
}

QStringList environment(bool build)
{
    QStringList entries;
    for (const QString &entry : ConfinedEnvironment::of(QProcessEnvironment::systemEnvironment().toStringList())) {
        const QString name = entry.left(entry.indexOf(QLatin1Char('=')));
        if (name == QStringLiteral("TMPDIR"))
            continue;
        // A build keeps its caches in the private folder, never beside the person's own.
        if (build && (name == QStringLiteral("XDG_CACHE_HOME") || name == QStringLiteral("GOCACHE") || name == QStringLiteral("npm_config_cache")
                      || name == QStringLiteral("PYTHONPYCACHEPREFIX") || name == QStringLiteral("CCACHE_DIR")))
            continue;
        entries.append(entry);
    }
    entries.append(QStringLiteral("TMPDIR=/tmp"));
    if (build) {
        entries << QStringLiteral("XDG_CACHE_HOME=") + cacheFolder << QStringLiteral("GOCACHE=") + cacheFolder + QStringLiteral("/go-build")
                << QStringLiteral("npm_config_cache=") + cacheFolder + QStringLiteral("/npm")
                << QStringLiteral("PYTHONPYCACHEPREFIX=") + cacheFolder + QStringLiteral("/pycache")
                << QStringLiteral("CCACHE_DIR=") + cacheFolder + QStringLiteral("/ccache");
    }
    return entries;
}

QString lateCoverPlace()
{
    return isFolder(QStringLiteral("/run")) ? QStringLiteral("/run/.confine-empty") : QString();
}

QList<Step> privateFolders(const Facts &facts)
{
    QList<Step> steps;
    for (const QString &place : freshFolders()) {
        if (!isFolder(place))
            continue;
        steps.append(PrivateFolder{place, facts.caps.folder});
        if (!facts.writable.isEmpty() && place == QStringLiteral("/tmp"))
            steps.append(PrivateFolder{cacheFolder, facts.caps.caches});
    }
    return steps;
}

QList<Step> absentPlaces(const Facts &facts)
{
    QList<Step> steps;
    for (const QString &place : facts.absent) {
        if (!isFolder(place) || inside(place, QStringLiteral("/run")))
            continue;
        steps.append(EmptyFolder{place});
        // The working and writable folders stay, should they lie in one.
        for (const QString &kept : {facts.folder, facts.writable}) {
            if (!kept.isEmpty() && !inside(kept, facts.home) && inside(kept, place))
                steps.append(Bind{kept, kept});
        }
    }
    return steps;
}

QList<Step> homeView(const Facts &facts, const Home &home)
{
    QList<Step> steps;
    if (!QFileInfo(facts.home).isDir())
        return steps;
    // An empty folder over the home, and what the view shows bound back into it, read-only.
    steps.append(PrivateFolder{facts.home, facts.caps.folder});
    for (const auto &[path, target] : home.shown.links) {
        if (!target.isEmpty())
            steps.append(Link{target, path});
    }
    for (const QString &place : home.shown.places) {
        if (place != facts.writable)
            steps.append(Bind{place, place});
    }
    for (const auto &[copy, at] : home.copies) {
        if (home.shown.gitSettings.contains(at))
            steps.append(Bind{copy, at});
    }
    for (const QString &at : home.uncopied) {
        if (home.shown.gitSettings.contains(at))
            steps.append(EmptyFile{at});
    }
    return steps;
}

QList<Step> buildFolder(const Facts &facts)
{
    if (facts.writable.isEmpty())
        return {};
    // What the build may keep is judged when it ends, on what the folder would hold then.
    if (facts.upper.isEmpty() || facts.work.isEmpty())
        return {Bind{facts.writable, facts.writable}};
    return {Overlay{facts.writable, facts.upper, facts.work, facts.writable}};
}

QList<Step> hiddenPlaces(const Facts &facts, const SecretPlaces::Present &hidden, const Home &home)
{
    QList<Step> steps;
    // A secret place already absent from the view is left so: covering it would make it appear.
    const QStringList &absentOutside = facts.absent;
    const auto absent = [&](const QString &place) {
        for (const QString &kept : {facts.folder, facts.writable}) {
            if (!kept.isEmpty() && kept != facts.home && inside(place, kept))
                return false;
        }
        if (inside(place, facts.home))
            return std::none_of(home.shown.places.begin(), home.shown.places.end(), [&](const QString &p) { return inside(place, p); });
        return std::any_of(absentOutside.begin(), absentOutside.end(), [&](const QString &a) { return inside(place, a); });
    };
    for (const QString &place : hidden.folders) {
        if (!absent(place))
            steps.append(EmptyFolder{place});
    }
    for (const QString &place : hidden.files) {
        if (!absent(place))
            steps.append(EmptyFile{place});
    }
    for (const auto &[copy, at] : home.copies) {
        if (hidden.gitSettings.contains(at) && !absent(at))
            steps.append(Bind{copy, at});
    }
    for (const QString &at : home.uncopied) {
        if (hidden.gitSettings.contains(at) && !absent(at))
            steps.append(EmptyFile{at});
    }
    return steps;
}

Plan plan(const Facts &facts, const QStringList &command, const SecretPlaces::Present &hidden, const Home &home)
{
    Plan made;
    made.coverFile = home.coverFile;
    made.folder = facts.folder;
    made.command = command;
    made.environment = environment(!facts.writable.isEmpty());
    made.steps += privateFolders(facts);
    // What the watcher of late secrets covers them with.
    if (const QString late = lateCoverPlace(); !late.isEmpty())
        made.steps.append(EmptyFile{late});
    made.steps += absentPlaces(facts);
    made.steps += homeView(facts, home);
    // The working folder stays visible even when it lives in a fresh folder.
    if (!facts.folder.isEmpty() && QFileInfo(facts.folder).isDir() && !inside(facts.folder, facts.home)
        && std::any_of(freshFolders().begin(), freshFolders().end(), [&](const QString &f) { return inside(facts.folder, f); }))
        made.steps.append(Bind{facts.folder, facts.folder});
    made.steps += buildFolder(facts);
    // The session's own sockets and files (the bus, the keyring, this app's instance), where the
    // run would see them.
    const QString runtime = facts.runtime;
    const auto seen = [&](const QString &place) {
        if (inside(place, facts.home))
            return std::any_of(home.shown.places.begin(), home.shown.places.end(), [&](const QString &p) { return inside(place, p); });
        return std::none_of(facts.absent.begin(), facts.absent.end(), [&](const QString &a) { return inside(place, a); });
    };
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && !inside(facts.home, runtime) && !inside(facts.folder, runtime)
        && !inside(facts.writable, runtime) && seen(runtime))
        made.steps.append(PrivateFolder{runtime, facts.caps.folder});
    made.steps += hiddenPlaces(facts, hidden, home);
    if (QFileInfo(facts.home).isDir())
        made.steps.append(ReadOnlyAgain{facts.home});
    return made;
}

} // namespace ConfinementPlan
