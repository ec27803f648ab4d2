/*
 * Turns the facts about one confined run into an ordered list of sandbox steps, and that list into
 * bubblewrap's arguments. homeFor comes first, as it writes the cover file and the copies of git's
 * settings that later steps bind; plan then joins the pieces, and render writes them out. Order
 * carries the meaning: a later step stands over an earlier one, so private folders and system
 * places come first, covers for secrets near the end, and the read-only remounts last. The piece
 * functions keep no state between calls. They look at the file system for what exists, and leave
 * out what is not there or is already shown.
 */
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
    // isDir follows links, so a link to a folder would pass on its own. The second test refuses
    // it, and callers can take the path as a real place to mount on.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

const QStringList &freshFolders()
{
    return SystemView::freshFolders();
}

// What is shown outside the home's view: the system's places, the working and writable folders,
// where the home's links lead.
bool seenOutside(const Facts &facts, const QString &path)
{
    return SystemView::seen(path, facts.system, QStringList{facts.folder, facts.writable} + facts.linked);
}

// The empty regular file that stands in for each hidden one, remade should it have grown.
QString makeCoverFile(const QString &cache, QString &problem)
{
    const QString path = cache + QStringLiteral("/empty");
    const QFileInfo info(path);
    // isFile follows links as well, hence the separate link test. Size 0 is part of the rule: a
    // file that has grown would show its bytes at each hidden name it is bound over.
    if (info.isFile() && !info.isSymLink() && info.size() == 0)
        return path;
    const QByteArray bytes = QFile::encodeName(path);
    // Only what stands there is taken away: a run starting beside this one may be making it.
    const bool there = info.exists() || info.isSymLink();
    // ENOENT from unlink is no failure: another run may have removed the same file between the
    // look above and this call.
    if (!QDir().mkpath(cache) || (there && ::unlink(bytes.constData()) != 0 && errno != ENOENT)) {
        problem = QStringLiteral("the empty file that covers hidden names could not be made in %1 (%2)")
                      .arg(cache, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // O_EXCL makes the call fail on whatever already has the name, links included, so the
    // descriptor is always of a file this call made. Mode 0400 leaves it readable by its owner and
    // writable through no mode bit.
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0400);
    // Another run that started at the same moment made it first.
    if (fd < 0 && errno == EEXIST) {
        // Losing the race is fine only if the other run left what is wanted, so the same three
        // tests are made again on a fresh QFileInfo.
        const QFileInfo made(path);
        if (made.isFile() && !made.isSymLink() && made.size() == 0)
            return path;
        // The file checks above may have changed errno, and the message below reads it.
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
    // Read back from the finished steps, so the folders laid over the home and the runtime folder
    // are found along with those of the free function of the same name. EmptyFolder steps are left
    // out: they are read-only and cannot fill.
    QList<PrivateFolder> folders;
    for (const Step &step : steps) {
        if (const auto *folder = std::get_if<PrivateFolder>(&step))
            folders.append(*folder);
    }
    return folders;
}

QStringList render(const Plan &plan)
{
    // bubblewrap carries out its mount arguments from left to right, so each step keeps its
    // position. /dev and /proc are laid before all steps, and a step that covers something inside
    // them still takes effect.
    QStringList args;
    args << QStringLiteral("--dev")
         << QStringLiteral("/dev") << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--unshare-all")
         << QStringLiteral("--cap-drop") << QStringLiteral("ALL") << QStringLiteral("--die-with-parent")
         << QStringLiteral("--new-session");
    for (const Step &step : plan.steps) {
        if (const auto *bind = std::get_if<Bind>(&step)) {
            args << (bind->readOnly ? QStringLiteral("--ro-bind") : QStringLiteral("--bind")) << bind->source << bind->place;
        } else if (const auto *overlay = std::get_if<Overlay>(&step)) {
            // The arguments after --overlay are the writable layer, the work folder and the place,
            // in that order. The source named by --overlay-src just before is the lower layer,
            // which the overlay only reads.
            args << QStringLiteral("--overlay-src") << overlay->source << QStringLiteral("--overlay") << overlay->upper << overlay->work
                 << overlay->place;
        } else if (const auto *empty = std::get_if<EmptyFolder>(&step)) {
            // The remount follows at once, so the run cannot put files in the folder that hides a
            // place.
            args << QStringLiteral("--tmpfs") << empty->place << QStringLiteral("--remount-ro") << empty->place;
        } else if (const auto *file = std::get_if<EmptyFile>(&step)) {
            args << QStringLiteral("--ro-bind") << plan.coverFile << file->place;
        } else if (const auto *folder = std::get_if<PrivateFolder>(&step)) {
            // --size holds only for the --tmpfs right after it, so it is given anew for each
            // private folder and the pair must stay together.
            args << QStringLiteral("--size") << QString::number(folder->size) << QStringLiteral("--tmpfs") << folder->place;
        } else if (const auto *link = std::get_if<Link>(&step)) {
            args << QStringLiteral("--symlink") << link->target << link->place;
        } else if (const auto *again = std::get_if<ReadOnlyAgain>(&step)) {
            // The remount changes the one mount at this place. Private folders mounted below it,
            // such as /tmp under the root, stay writable.
            args << QStringLiteral("--remount-ro") << again->place;
        }
    }
    if (!plan.folder.isEmpty())
        args << QStringLiteral("--chdir") << plan.folder;
    // What follows the -- is the command, so its own arguments that begin with a dash are not
    // taken as bubblewrap's options.
    args << QStringLiteral("--") << plan.command;
    return args;
}

// Stops at the first failure with `problem` set and the rest unfilled. plan does not look at
// `problem`, so the caller must before using the result.
Home homeFor(const HomeView::Shown &shown, const SecretPlaces::Present &hidden, const QString &cache)
{
    Home view;
    view.shown = shown;
    view.coverFile = makeCoverFile(cache, view.problem);
    if (!view.problem.isEmpty())
        return view;
    // Both kinds of settings are copied in one pass. homeView later picks out the paths listed in
    // shown.gitSettings, and hiddenPlaces those in hidden.gitSettings.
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
    // The home itself is left out even when it is the working folder, since only its shown places
    // are visible, and those are added above.
    for (const QString &place : {folder, writable}) {
        if (!place.isEmpty() && place != homeFolder)
            folders.append(place);
    }
    folders += HomeView::linkedOutside(shown);
    folders.removeDuplicates();
    return folders;
}

QStringList environment(bool build)
{
    QStringList entries;
    for (const QString &entry : ConfinedEnvironment::of(QProcessEnvironment::systemEnvironment().toStringList())) {
        // An entry such as TMPDIR=/var/tmp gives the name TMPDIR and is dropped here, then
        // TMPDIR=/tmp is added below. Dropping first keeps the name from standing twice with two
        // values.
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
    // Where /run is missing or is itself a link, the answer is empty and plan lays no cover file
    // for late secrets.
    return isFolder(QStringLiteral("/run")) ? QStringLiteral("/run/.confine-empty") : QString();
}

QList<Step> privateFolders(const Facts &facts)
{
    QList<Step> steps;
    for (const QString &place : freshFolders()) {
        if (!isFolder(place))
            continue;
        steps.append(PrivateFolder{place, facts.caps.folder});
        // Must follow /tmp's own step, as a /tmp laid later would hide it. With its own size, a
        // build's caches do not use up the room for temporary files.
        if (!facts.writable.isEmpty() && place == QStringLiteral("/tmp"))
            steps.append(PrivateFolder{cacheFolder, facts.caps.caches});
    }
    return steps;
}

QList<Step> systemPlaces(const Facts &facts)
{
    QList<Step> steps;
    for (const SystemView::Place &place : facts.system) {
        if (place.link.isEmpty()) {
            steps.append(Bind{place.path, place.path});
            continue;
        }
        steps.append(Link{place.link, place.path});
        // Where it leads comes too, unless another place brings it.
        const bool brought = std::any_of(facts.system.begin(), facts.system.end(), [&](const SystemView::Place &other) {
            return other.link.isEmpty() && inside(place.target, other.path);
        });
        if (!brought)
            steps.append(Bind{place.target, place.target});
    }
    return steps;
}

QList<Step> workingFolder(const Facts &facts)
{
    const QString &folder = facts.folder;
    // Each test names another step that already shows the folder: buildFolder for the writable
    // one, homeView for the home, systemPlaces for the rest. The last test leaves out a folder
    // that is missing or is a link.
    if (folder.isEmpty() || folder == facts.writable || inside(folder, facts.home)
        || SystemView::seen(folder, facts.system, {facts.writable}) || !isFolder(folder))
        return {};
    return {Bind{folder, folder}};
}

QList<Step> pathPrograms(const Facts &facts, const Home &home)
{
    QList<Step> steps;
    QStringList bound;
    // `bound` grows as the loop runs, so a folder named twice in the PATH, or one inside another
    // already bound, is not laid again.
    const auto shown = [&](const QString &path) {
        return seenOutside(facts, path) || std::any_of(bound.begin(), bound.end(), [&](const QString &b) { return inside(path, b); })
            || std::any_of(home.shown.places.begin(), home.shown.places.end(), [&](const QString &p) { return inside(path, p); });
    };
    for (const QString &entry : facts.pathFolders) {
        // A relative entry would mean a different folder depending on where the command runs, so
        // it is passed over.
        if (!QDir::isAbsolutePath(entry))
            continue;
        const QString written = QDir::cleanPath(entry);
        const QString folder = PlacePaths::existing(written);
        if (folder.isEmpty() || !isFolder(folder))
            continue;
        // What lies in the home is the home view's to show.
        if (!inside(folder, facts.home) && !shown(folder)) {
            for (const auto &[source, place] : SystemView::programsOf(folder)) {
                // A program whose source differs from its place is bound even where the place is
                // shown, because what stands there is not the source itself.
                if (source.isEmpty() || (source == place && shown(place)) || inside(place, facts.home))
                    continue;
                steps.append(Bind{source, place});
                bound.append(place);
            }
        }
        // A folder named through a link (/run/current-system/sw/bin) is found under its name too.
        if (written != folder && (shown(folder) || bound.contains(folder)) && !shown(written)
            && !std::any_of(home.shown.links.begin(), home.shown.links.end(), [&](const auto &l) { return inside(written, l.first); })) {
            steps.append(Link{folder, written});
            bound.append(written);
        }
    }
    return steps;
}

QList<Step> linkedFolders(const Facts &facts)
{
    QList<Step> steps;
    for (const QString &target : facts.linked) {
        // seenOutside counts these targets themselves as seen, so the test here is made against
        // the system's places and the working and writable folders only.
        if (!SystemView::seen(target, facts.system, {facts.folder, facts.writable}))
            steps.append(Bind{target, target});
    }
    return steps;
}

QList<Step> wayTo(const Facts &facts, const QString &written)
{
    if (!QDir::isAbsolutePath(written))
        return {};
    QString at;
    for (const QString &part : written.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        // For /home/u with /home a link to var/home, the walk stops at /home and answers one link
        // there holding /var/home, as symLinkTarget gives an absolute path. The rest of the name
        // is then found through that link.
        if (!QFileInfo(at).isSymLink())
            continue;
        if (seenOutside(facts, at) || inside(at, facts.home))
            return {};
        return {Link{QFileInfo(at).symLinkTarget(), at}};
    }
    return {};
}

QList<Step> absentPlaces(const Facts &facts)
{
    QList<Step> steps;
    for (const QString &place : facts.absent) {
        // A place the run would not see needs no cover, and laying one would make its name appear.
        if (!isFolder(place) || !seenOutside(facts, place))
            continue;
        steps.append(EmptyFolder{place});
        // The working and writable folders stay, should they lie in one.
        for (const QString &kept : {facts.folder, facts.writable}) {
            if (!kept.isEmpty() && !inside(kept, facts.home) && inside(kept, place) && kept != place)
                steps.append(Bind{kept, kept, kept != facts.writable});
        }
    }
    return steps;
}

QList<Step> otherMounts(const Facts &facts)
{
    QList<Step> steps;
    for (const SystemView::Mount &mount : facts.mounts) {
        const QString &point = mount.point;
        // The mount that holds the working folder is the person's choice of what to see.
        if (inside(point, facts.home) || !seenOutside(facts, point) || inside(facts.folder, point)
            || (!facts.writable.isEmpty() && inside(facts.writable, point)))
            continue;
        // The mount is covered if at least one other path to the same files is in the home or not
        // shown. With the home mounted again at /srv/u and /srv shown, /srv/u gets an empty
        // folder. A mount with no other path is left as it is.
        const QStringList elsewhere = SystemView::otherPaths(facts.mounts, mount);
        if (std::none_of(elsewhere.begin(), elsewhere.end(),
                         [&](const QString &path) { return inside(path, facts.home) || !seenOutside(facts, path); }))
            continue;
        const QFileInfo info(point);
        if (info.isDir())
            steps.append(EmptyFolder{point});
        else if (info.exists())
            steps.append(EmptyFile{point});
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
        // The writable folder is left to buildFolder, which lays it with its layer.
        if (place != facts.writable)
            steps.append(Bind{place, place});
    }
    // Laid after the shown places, so that a copy stands over the real settings file when one of
    // those places brings it.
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
        // The working and writable folders are shown whole, so a secret inside them is always
        // covered: with /home/u/proj as working folder, /home/u/proj/key is present even if the
        // home view does not list it. The home as working folder is the exception, as only its
        // shown places are there.
        for (const QString &kept : {facts.folder, facts.writable}) {
            if (!kept.isEmpty() && kept != facts.home && inside(place, kept))
                return false;
        }
        if (inside(place, facts.home))
            return std::none_of(home.shown.places.begin(), home.shown.places.end(), [&](const QString &p) { return inside(place, p); });
        return !seenOutside(facts, place)
            || std::any_of(absentOutside.begin(), absentOutside.end(), [&](const QString &a) { return inside(place, a); });
    };
    for (const QString &place : hidden.folders) {
        if (!absent(place))
            steps.append(EmptyFolder{place});
    }
    for (const QString &place : hidden.files) {
        if (!absent(place))
            steps.append(EmptyFile{place});
    }
    // A hidden settings file is replaced by its copy rather than emptied; the loop after this one
    // empties those that had no copy.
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
    // A writable folder is what makes a run a build, here as in privateFolders, so the cache
    // variables and the cache folder are decided by the same fact.
    made.environment = environment(!facts.writable.isEmpty());
    made.steps += privateFolders(facts);
    // What the watcher of late secrets covers them with.
    if (const QString late = lateCoverPlace(); !late.isEmpty())
        made.steps.append(EmptyFile{late});
    made.steps += systemPlaces(facts);
    made.steps += workingFolder(facts);
    // Comes after workingFolder and before buildFolder: the empty folder over the home would hide
    // a build folder inside it that was laid earlier.
    made.steps += homeView(facts, home);
    made.steps += linkedFolders(facts);
    made.steps += wayTo(facts, facts.homeWritten);
    made.steps += pathPrograms(facts, home);
    made.steps += buildFolder(facts);
    made.steps += absentPlaces(facts);
    made.steps += otherMounts(facts);
    // The session's own sockets and files (the bus, the keyring, this app's instance), where the
    // run would see them.
    const QString runtime = facts.runtime;
    const auto seen = [&](const QString &place) {
        if (inside(place, facts.home))
            return std::any_of(home.shown.places.begin(), home.shown.places.end(), [&](const QString &p) { return inside(place, p); });
        return seenOutside(facts, place) && std::none_of(facts.absent.begin(), facts.absent.end(), [&](const QString &a) { return inside(place, a); });
    };
    // A private folder here would hide the home, the working folder or the writable folder if one
    // of them lay inside the runtime folder, so it is then left out. It is also left out where the
    // run would not see the place anyway.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && !inside(facts.home, runtime) && !inside(facts.folder, runtime)
        && !inside(facts.writable, runtime) && seen(runtime))
        made.steps.append(PrivateFolder{runtime, facts.caps.folder});
    // Follows every step that shows something, so no later bind can bring a covered secret back.
    made.steps += hiddenPlaces(facts, hidden, home);
    // The two remounts come last because earlier steps need to make their mount points in the home
    // and in the root, which fails once these are read-only.
    if (QFileInfo(facts.home).isDir())
        made.steps.append(ReadOnlyAgain{facts.home});
    // The root's own folder holds only what was laid in it, and gains nothing.
    made.steps.append(ReadOnlyAgain{QStringLiteral("/")});
    return made;
}

} // namespace ConfinementPlan
