/*
 * Checks how facts about a machine become a list of confinement steps, and how those steps become
 * bubblewrap arguments. Most tests fill a Facts by hand, call one builder and compare the steps it
 * returns. Where links, permissions or a cover file matter, real files are set up first, and their
 * root path is made canonical so that expected strings match. The comparisons of whole lists also
 * fix the order, because bubblewrap applies its operations in turn and a later one can cover an
 * earlier one.
 */
#include "TestEnvironment.h"
#include "command/ConfinementPlan.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ConfinementPlan;

// Steps come out in list order, between a fixed head of options and the command.
TEST(ConfinementPlan, RendersEachStepOnce)
{
    Plan plan;
    // An EmptyFile step holds no source of its own; render takes this path as the source of the
    // bind, giving "--ro-bind /c/empty /h/docs/.env".
    plan.coverFile = QStringLiteral("/c/empty");
    plan.folder = QStringLiteral("/w");
    plan.command = {QStringLiteral("make"), QStringLiteral("-j2")};
    plan.environment = {QStringLiteral("PATH=/usr/bin"), QStringLiteral("TMPDIR=/tmp")};
    // A Bind is read-only unless its third value is false, which turns "--ro-bind" into "--bind".
    // An EmptyFolder becomes two operations, a tmpfs and then a read-only remount, as a new tmpfs
    // could otherwise be written to.
    plan.steps = {PrivateFolder{QStringLiteral("/tmp"), 4096},
                  Overlay{QStringLiteral("/w"), QStringLiteral("/l/upper"), QStringLiteral("/l/work"), QStringLiteral("/w")},
                  Bind{QStringLiteral("/h/docs"), QStringLiteral("/h/docs")},
                  Bind{QStringLiteral("/h/out"), QStringLiteral("/h/out"), false},
                  EmptyFolder{QStringLiteral("/h/docs/.aws")},
                  EmptyFile{QStringLiteral("/h/docs/.env")},
                  Link{QStringLiteral("docs/x"), QStringLiteral("/h/x")},
                  ReadOnlyAgain{QStringLiteral("/h")}};
    const QStringList arguments = render(plan);
    // The first nine arguments do not depend on the steps and are checked apart. "--size 4096" has
    // to stand directly before its "--tmpfs", since bubblewrap applies it to the next one only;
    // the tmpfs of the empty folder gets no size. The "--" ends bubblewrap's options, so "-j2"
    // reaches make.
    EXPECT_EQ(arguments.mid(9), (QStringList{"--size", "4096", "--tmpfs", "/tmp", "--overlay-src", "/w", "--overlay", "/l/upper", "/l/work",
                                             "/w", "--ro-bind", "/h/docs", "/h/docs", "--bind", "/h/out", "/h/out", "--tmpfs", "/h/docs/.aws",
                                             "--remount-ro", "/h/docs/.aws", "--ro-bind", "/c/empty", "/h/docs/.env", "--symlink", "docs/x",
                                             "/h/x", "--remount-ro", "/h", "--chdir", "/w", "--", "make", "-j2"}));
    // Namespaces of their own, no capabilities, whatever the plan.
    for (const char *word : {"--unshare-all", "--cap-drop", "--die-with-parent", "--new-session"})
        EXPECT_TRUE(arguments.mid(0, 9).contains(QLatin1String(word))) << word;
    // The root is empty: nothing of the system's own root is laid under the steps.
    EXPECT_FALSE(arguments.join(QLatin1Char(' ')).contains(QStringLiteral("--ro-bind / /")));
    // The environment goes to bubblewrap as its own, never in its arguments.
    EXPECT_FALSE(arguments.join(QLatin1Char(' ')).contains(QStringLiteral("PATH=")));
    // The empty folder is rendered as a tmpfs too, but it does not count as a private folder.
    EXPECT_EQ(plan.privateFolders().size(), 1);
}

// The build folder goes from no step, to a read-only bind, to an overlay as writable, then upper
// and work, are filled in.
TEST(ConfinementPlan, ABuildFolderIsLaidUnderItsLayerAndNeverBoundWritable)
{
    Facts facts;
    facts.home = QStringLiteral("/nowhere/home");
    facts.folder = QStringLiteral("/nowhere/home/site");
    // With no writable folder named there is nothing to lay, although the working folder is set.
    EXPECT_TRUE(buildFolder(facts).isEmpty());
    facts.writable = facts.folder;
    // Without a layer the folder stays as it is.
    const QList<Step> bare = buildFolder(facts);
    ASSERT_EQ(bare.size(), 1);
    const auto *bind = std::get_if<Bind>(&bare.at(0));
    ASSERT_TRUE(bind);
    EXPECT_TRUE(bind->readOnly);
    facts.upper = QStringLiteral("/c/layers/run-1/upper");
    facts.work = QStringLiteral("/c/layers/run-1/work");
    // The whole plan is made here, not just the build folder's part, so a writable bind coming
    // from any other builder fails the test as well.
    const Plan made = plan(facts, {QStringLiteral("make")}, {}, {});
    QList<Overlay> overlays;
    for (const Step &step : made.steps) {
        if (const auto *overlay = std::get_if<Overlay>(&step))
            overlays.append(*overlay);
        if (const auto *bound = std::get_if<Bind>(&step))
            EXPECT_TRUE(bound->readOnly) << bound->place.toStdString();
    }
    ASSERT_EQ(overlays.size(), 1);
    // Source and place are the same path: the command sees the folder under its usual name, while
    // what it writes lands in the upper folder.
    EXPECT_EQ(overlays.at(0).source, facts.writable);
    EXPECT_EQ(overlays.at(0).place, facts.writable);
    EXPECT_EQ(overlays.at(0).upper, facts.upper);
    EXPECT_EQ(overlays.at(0).work, facts.work);
}

// The first half checks the sizes and places of the private folders, the second the variables that
// point programs at them.
TEST(ConfinementPlan, ABuildGetsItsCachesInItsOwnFolderAndNoSecretVariable)
{
    Facts facts;
    facts.home = QStringLiteral("/nowhere/home");
    facts.folder = QStringLiteral("/nowhere/home/site");
    facts.writable = facts.folder;
    facts.caps.folder = 1000;
    facts.caps.caches = 4000;
    // The order counts: /tmp/.cache lies inside /tmp, so mounting /tmp second would hide the cache
    // folder and its larger cap of 4000.
    const QList<Step> folders = privateFolders(facts);
    const auto *tmp = std::get_if<PrivateFolder>(&folders.at(0));
    const auto *caches = std::get_if<PrivateFolder>(&folders.at(1));
    ASSERT_TRUE(tmp && caches);
    EXPECT_EQ(tmp->place, QStringLiteral("/tmp"));
    EXPECT_EQ(tmp->size, 1000);
    EXPECT_EQ(caches->place, QStringLiteral("/tmp/.cache"));
    EXPECT_EQ(caches->size, 4000);

    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set is kept separately for restoring it.
    const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qputenv("DEPLOY_API_KEY", "k");
    qputenv("XDG_CACHE_HOME", "/nowhere/home/.cache");
    // Both lists are built from this process's own variables, so they must be taken before the
    // changes above are undone.
    const QStringList build = environment(true);
    const QStringList plain = environment(false);
    qunsetenv("DEPLOY_API_KEY");
    hadCache ? qputenv("XDG_CACHE_HOME", cache) : qunsetenv("XDG_CACHE_HOME");
    EXPECT_FALSE(build.join(QLatin1Char('\n')).contains(QStringLiteral("DEPLOY_API_KEY")));
    EXPECT_TRUE(build.contains(QStringLiteral("XDG_CACHE_HOME=/tmp/.cache")));
    EXPECT_FALSE(build.contains(QStringLiteral("XDG_CACHE_HOME=/nowhere/home/.cache")));
    EXPECT_TRUE(plain.contains(QStringLiteral("XDG_CACHE_HOME=/nowhere/home/.cache")));
    // The filter returns every TMPDIR entry, so an inherited one left beside the new one would
    // fail this too.
    EXPECT_EQ(plain.filter(QRegularExpression(QStringLiteral("^TMPDIR="))), QStringList{QStringLiteral("TMPDIR=/tmp")});
}

// A suite name of its own is needed: GoogleTest does not let TEST and TEST_F with different
// fixture classes share one.
class ConfinementPlanHome : public DataFolderTest
{
};

// Takes the cover file from homeFor through to the steps of hiddenPlaces, then blocks its
// creation.
TEST_F(ConfinementPlanHome, HiddenSettingsAreCoveredByTheCoverFileOrTheRunDoesNotStart)
{
    const QString home = QFileInfo(homeDir()).canonicalFilePath();
    const QString cache = home + QStringLiteral("/cache");
    HomeView::Shown shown;
    shown.places = {home + QStringLiteral("/Documents")};
    SecretPlaces::Present hidden;
    // The first file lies in the shown Documents folder, the second outside it, so only the first
    // should get a cover.
    hidden.files = {home + QStringLiteral("/Documents/.env"), home + QStringLiteral("/.hidden/.env")};
    hidden.folders = {home + QStringLiteral("/Documents/.aws")};
    // This file is never created on disk, so no copy of it can be made and it has to turn up in
    // uncopied.
    hidden.gitSettings = {home + QStringLiteral("/Documents/site/.git/config")};
    const Home made = homeFor(shown, hidden, cache);
    ASSERT_EQ(made.problem, QString());
    EXPECT_EQ(QFileInfo(made.coverFile).size(), 0);
    // Settings that are not there to be read are covered all the same.
    EXPECT_EQ(made.uncopied, hidden.gitSettings);
    Facts facts;
    facts.home = home;
    facts.folder = home;
    // The result lists folders before files, and the uncopied git settings end up as an ordinary
    // empty file.
    const QList<Step> steps = hiddenPlaces(facts, hidden, made);
    QStringList covered;
    for (const Step &step : steps) {
        if (const auto *file = std::get_if<EmptyFile>(&step))
            covered << QStringLiteral("file ") + file->place;
        if (const auto *folder = std::get_if<EmptyFolder>(&step))
            covered << QStringLiteral("folder ") + folder->place;
    }
    // What the view leaves out is absent already: a cover would make it appear.
    EXPECT_EQ(covered, (QStringList{QStringLiteral("folder ") + home + QStringLiteral("/Documents/.aws"),
                                    QStringLiteral("file ") + home + QStringLiteral("/Documents/.env"),
                                    QStringLiteral("file ") + home + QStringLiteral("/Documents/site/.git/config")}));

    // Where no cover file can be made, nothing stands in for one: the run is refused.
    QFile::remove(made.coverFile);
    // A folder with something in it now sits at the cover file's path, so no file can be made
    // there. The file itself has to go first, as mkpath cannot create a folder through it.
    ASSERT_TRUE(QDir().mkpath(made.coverFile + QStringLiteral("/in-the-way")));
    const Home refused = homeFor(shown, hidden, cache);
    EXPECT_TRUE(refused.problem.startsWith(QStringLiteral("the empty file that covers hidden names could not be made")))
        << refused.problem.toStdString();
    // On refusal the path stays empty as well, so no step can be built on a cover that does not
    // exist.
    EXPECT_EQ(refused.coverFile, QString());
}

// The steps as words, to compare a plan's pieces at a glance.
QStringList described(const QList<Step> &steps)
{
    // Kinds not named below, such as Overlay or PrivateFolder, add no words, so a comparison
    // through this helper does not notice them.
    QStringList words;
    for (const Step &step : steps) {
        // The parentheses are needed because + binds more tightly than the conditional operator.
        if (const auto *bind = std::get_if<Bind>(&step))
            words << (bind->readOnly ? QStringLiteral("ro ") : QStringLiteral("rw ")) + bind->source + QStringLiteral(" at ") + bind->place;
        else if (const auto *link = std::get_if<Link>(&step))
            words << QStringLiteral("link ") + link->place + QStringLiteral(" -> ") + link->target;
        else if (const auto *folder = std::get_if<EmptyFolder>(&step))
            words << QStringLiteral("empty folder ") + folder->place;
        else if (const auto *file = std::get_if<EmptyFile>(&step))
            words << QStringLiteral("empty file ") + file->place;
    }
    return words;
}

// One Facts is reused and altered throughout, so each part depends on what the part before it set
// or cleared.
TEST(ConfinementPlan, TheRootHoldsOnlyTheSystemTheFolderAndWhatStaysOfIt)
{
    Facts facts;
    facts.home = QStringLiteral("/srv/people/u");
    facts.folder = QStringLiteral("/");
    // Each place gives its path, the link text if it is a link, and where it really is. /bin leads
    // into /usr, which is listed, so the link alone is enough. /data/opt lies in no listed place,
    // so the link to it needs a bind as well.
    facts.system = {SystemView::Place{QStringLiteral("/usr"), {}, QStringLiteral("/usr")},
                    SystemView::Place{QStringLiteral("/bin"), QStringLiteral("usr/bin"), QStringLiteral("/usr/bin")},
                    SystemView::Place{QStringLiteral("/opt"), QStringLiteral("/data/opt"), QStringLiteral("/data/opt")}};
    // A link into another place is a link; one that leads elsewhere brings where it leads.
    EXPECT_EQ(described(systemPlaces(facts)), (QStringList{"ro /usr at /usr", "link /bin -> usr/bin", "link /opt -> /data/opt",
                                                           "ro /data/opt at /data/opt"}));
    // A working folder the system shows already is not bound again, nor one in the home.
    for (const char *shown : {"/usr/src/linux", "/data/opt/tool", "/srv/people/u/site"}) {
        // The three are covered in different ways: by /usr itself, by the real location behind
        // /opt, and by the home.
        facts.folder = QLatin1String(shown);
        EXPECT_EQ(workingFolder(facts).size(), 0) << shown;
    }
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    facts.folder = elsewhere.path();
    EXPECT_EQ(described(workingFolder(facts)), QStringList{"ro " + facts.folder + " at " + facts.folder});
    facts.writable = facts.folder;
    EXPECT_EQ(workingFolder(facts).size(), 0) << "the writable folder is bound once, to be written";
    facts.writable.clear();
    // A home known through a link is found by that name too, unless what is shown holds the link.
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString real = QFileInfo(homes.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/var/home/u")));
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/var/home"), real + QStringLiteral("/home")));
    facts.home = real + QStringLiteral("/var/home/u");
    // The link is found partway along the path: of home/u, only home is a link, so the step
    // recreates that one and u is reached through it.
    EXPECT_EQ(described(wayTo(facts, real + QStringLiteral("/home/u"))), QStringList{"link " + real + "/home -> " + real + "/var/home"});
    EXPECT_EQ(wayTo(facts, facts.home).size(), 0);
    // Once the whole tree is shown, the link inside it is visible already and a second one would
    // collide with it.
    facts.system.append(SystemView::Place{real, {}, real});
    EXPECT_EQ(wayTo(facts, real + QStringLiteral("/home/u")).size(), 0);
    facts.system.removeLast();
    facts.home = QStringLiteral("/srv/people/u");
    // Another home, a mount point, /var: absent unless they lie in what is shown.
    facts.absent = {QStringLiteral("/srv/people/alice"), QStringLiteral("/mnt"), QStringLiteral("/usr")};
    // The working folder is now a parent of both homes, yet the other home gets no cover; only
    // /usr, a system place, does.
    facts.folder = QStringLiteral("/srv");
    EXPECT_EQ(described(absentPlaces(facts)), (QStringList{"empty folder /usr"}));
}

// Decides by device and root within the file system, not by the mount point's name, whether a
// mount repeats files found elsewhere.
TEST(ConfinementPlan, AnotherMountOfFilesNotShownIsCovered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString opt = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/opt");
    // The mount points exist as folders, but nothing is mounted; the mount table below is text
    // only.
    for (const char *sub : {"again", "disk", "share", "own", "work/inside"})
        ASSERT_TRUE(QDir().mkpath(opt + QLatin1Char('/') + QLatin1String(sub)));
    Facts facts;
    facts.home = QStringLiteral("/home/u");
    facts.folder = opt + QStringLiteral("/work");
    facts.system = {SystemView::Place{QStringLiteral("/usr"), {}, QStringLiteral("/usr")}, SystemView::Place{opt, {}, opt}};
    facts.mounts = SystemView::parseMounts(QStringLiteral("32 2 254:0 / / rw - ext4 /dev/vda rw\n"
                                                          "40 32 254:0 /home/u %1/again rw - ext4 /dev/vda rw\n"
                                                          "41 32 0:60 / /mnt/disk rw - ext4 /dev/vdb rw\n"
                                                          "42 32 0:60 / %1/disk rw - ext4 /dev/vdb rw\n"
                                                          "43 32 254:0 /usr/share %1/share rw - ext4 /dev/vda rw\n"
                                                          "44 32 0:70 / %1/own rw - tmpfs tmpfs rw\n"
                                                          "45 32 254:0 /home/u %1/work rw - ext4 /dev/vda rw\n"
                                                          "46 32 254:0 /home/u/.ssh %1/work/inside rw - ext4 /dev/vda rw\n")
                                               .arg(opt)
                                               .toUtf8());
    ASSERT_EQ(facts.mounts.size(), 8);
    // The home again and a disk also mounted where nothing is shown; never a mount only here, one
    // of what the system shows anyway, or the mount the working folder is (the person's choice),
    // though what it holds is judged all the same.
    EXPECT_EQ(described(otherMounts(facts)), (QStringList{"empty folder " + opt + "/again", "empty folder " + opt + "/disk",
                                                          "empty folder " + opt + "/work/inside"}));

    // The kernel writes a space in a mount path as \040 and a backslash as \134; both must be
    // decoded before paths are compared. The doubled backslashes are C++ escapes for one.
    const QList<SystemView::Mount> spaced = SystemView::parseMounts("50 32 254:0 /a\\040b /mnt/c\\134d rw - ext4 x rw\n");
    ASSERT_EQ(spaced.size(), 1);
    EXPECT_EQ(spaced.at(0).root, QStringLiteral("/a b"));
    EXPECT_EQ(spaced.at(0).point, QStringLiteral("/mnt/c\\d"));
}

// Covers a folder holding programs alone, reached through a link, and one where programs sit
// beside other things.
TEST(ConfinementPlan, ThePathsProgramsComeBackAsProgramsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    // Makes missing parent folders, writes a small script and marks it executable. The permissions
    // come last, since they leave the file without write access.
    const auto program = [](const QString &path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    program(root + QStringLiteral("/tools/bin/greet"));
    program(root + QStringLiteral("/store/pkg/bin/real"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/store/pkg/bin/real"), root + QStringLiteral("/tools/bin/linked")));
    program(root + QStringLiteral("/mixed/bin/hello"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/store/pkg/bin/real"), root + QStringLiteral("/mixed/bin/other")));
    // A subfolder and a file without the execute permission make this folder a mixed one, so it
    // may not be bound whole.
    QDir().mkpath(root + QStringLiteral("/mixed/bin/share"));
    QFile notes(root + QStringLiteral("/mixed/bin/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/tools"), root + QStringLiteral("/profile")));
    Facts facts;
    facts.home = QStringLiteral("/home/u");
    facts.folder = QStringLiteral("/home/u");
    facts.system = {SystemView::Place{QStringLiteral("/usr"), {}, QStringLiteral("/usr")}};
    // The last two entries should add nothing: /usr/bin is shown by the system already, and a
    // relative path names no fixed place.
    facts.pathFolders = {root + QStringLiteral("/profile/bin"), root + QStringLiteral("/mixed/bin"), QStringLiteral("/usr/bin"),
                         QStringLiteral("relative/bin")};
    // tools/bin is bound whole at its real path, so its link stays a link and the file it leads to
    // must be brought at its own path; profile/bin then becomes a link to the real folder. In
    // mixed/bin each program is bound singly, so the link is resolved: the real file is bound
    // straight onto the name "other". The folder share and notes.txt do not appear.
    EXPECT_EQ(described(pathPrograms(facts, Home{})),
              (QStringList{"ro " + root + "/tools/bin at " + root + "/tools/bin",
                           "ro " + root + "/store/pkg/bin/real at " + root + "/store/pkg/bin/real",
                           "link " + root + "/profile/bin -> " + root + "/tools/bin",
                           "ro " + root + "/mixed/bin/hello at " + root + "/mixed/bin/hello",
                           "ro " + root + "/store/pkg/bin/real at " + root + "/mixed/bin/other"}));
}

} // namespace
