/*
 * Runs the move into ~/Applications against real files under the fixture's home folder: where a
 * path counts as installed, which libraries go along, what a finished or broken-off move leaves
 * behind, and how the new copy is started. Each test lays out files with makeFile, calls MoveGate,
 * then reads the disk back through contents, entriesBelow and trashedNames. The result is
 * therefore judged by what lies on disk as well as by the returned MoveResult. The last test
 * builds the two message boxes and checks their wording without showing them.
 */
#include "app/MoveGate.h"
#include "ui/app/MoveGateDialog.h"
#include "platform/Paths.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>

namespace {

// Creates the parent folders first, because QFile opens a file but makes no folders. An existing
// file is truncated. A failed ASSERT leaves only this helper, so the calling test carries on with
// the failure recorded.
void makeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A missing or unreadable file gives the same empty array as an empty one, so the tests compare
// against bytes that are never empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below a folder, relative, sorted.
QStringList entriesBelow(const QString &folder)
{
    QStringList out;
    // Hidden and System make dot files and dangling links show up too, so a leftover under such a
    // name would fail the exact comparisons. Links to folders are listed but not entered, since
    // FollowSymlinks is not set.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order; sorting lets the callers compare with a fixed list.
    out.sort();
    return out;
}

// Lists only the top level, and gives an empty list when the Trash folder does not exist yet. The
// tests check how many entries there are, not their names: two files both called ombrel cannot
// keep that name in one folder.
QStringList trashedNames()
{
    return QDir(applicationSupportDir() + "/Trash/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class MoveGateTest : public DataFolderTest
{
protected:
    QString downloads() const { return homeDir() + "/Downloads/ombrel"; }
    QString destination() const { return homeDir() + "/Applications/ombrel"; }
    QString downloadedLibrary() const { return homeDir() + "/Downloads/libombrel-app.so"; }
    QString libraryDestination() const { return homeDir() + "/Applications/libombrel-app.so"; }
};

TEST_F(MoveGateTest, WhereTheAppCountsAsInstalled)
{
    const QString buildTree = homeDir() + "/src/ombrel/build";
    // This file is what sets the folder apart as a build tree. The helper one folder further down
    // must count as well, so the marker has to be found from below.
    makeFile(buildTree + "/CMakeCache.txt", "# cache\n");
    makeFile(buildTree + "/ombrel", "program", true);
    makeFile(buildTree + "/test-tools/helper", "program", true);
    makeFile(homeDir() + "/Downloads/ombrel", "program", true);
    QDir().mkpath(homeDir() + "/bin");
    // The target does not exist yet, so this link dangles during the loop; the end of the test
    // creates the target and asks again.
    QFile::link(homeDir() + "/Applications/ombrel", homeDir() + "/bin/ombrel-link");
    QFile::link(homeDir() + "/Downloads/ombrel", homeDir() + "/bin/downloaded-link");

    struct Case
    {
        QString path;
        MoveGate::Place place;
    };
    // Besides the plain places, the table holds near misses. /usrlocal and /optional start with
    // the letters of a system folder but are other folders, and an Applications folder inside
    // Downloads is not the one in the home folder. The path through /tmp/.. has to be normalised
    // to /usr/bin before it is judged.
    const Case cases[] = {
        {"/usr/bin/ombrel", MoveGate::Place::systemPrefix},
        {"/usr/local/bin/ombrel", MoveGate::Place::systemPrefix},
        {"/usr/lib/ombrel/ombrel", MoveGate::Place::systemPrefix},
        {"/opt/ombrel/ombrel", MoveGate::Place::opt},
        {homeDir() + "/Applications/ombrel", MoveGate::Place::userApplications},
        {homeDir() + "/Applications/Ombrel/bin/ombrel", MoveGate::Place::userApplications},
        {buildTree + "/ombrel", MoveGate::Place::buildTree},
        {buildTree + "/test-tools/helper", MoveGate::Place::buildTree},
        {homeDir() + "/Downloads/ombrel", MoveGate::Place::elsewhere},
        {homeDir() + "/Downloads/Applications/ombrel", MoveGate::Place::elsewhere},
        {homeDir() + "/ApplicationsOld/ombrel", MoveGate::Place::elsewhere},
        {"/usrlocal/ombrel", MoveGate::Place::elsewhere},
        {"/optional/ombrel", MoveGate::Place::elsewhere},
        {"/tmp/../usr/bin/ombrel", MoveGate::Place::systemPrefix},
        {homeDir() + "/bin/ombrel-link", MoveGate::Place::elsewhere}, // a dangling link is where it is
        {homeDir() + "/bin/downloaded-link", MoveGate::Place::elsewhere},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MoveGate::placeOf(c.path), c.place) << c.path.toStdString();
        // Everything but elsewhere counts as in place, the build tree included, so a developer's
        // own build is not taken for a download.
        EXPECT_EQ(MoveGate::isInApplications(c.path), c.place != MoveGate::Place::elsewhere) << c.path.toStdString();
    }

    // A link into ~/Applications counts where its target lies.
    makeFile(homeDir() + "/Applications/ombrel", "program", true);
    EXPECT_EQ(MoveGate::placeOf(homeDir() + "/bin/ombrel-link"), MoveGate::Place::userApplications);
}

TEST_F(MoveGateTest, TheCopyReplacesAnOlderCopyAndTrashesTheDownload)
{
    makeFile(downloads(), "new program", true);
    makeFile(destination(), "old program", true);

    const MoveGate::MoveResult result = MoveGate::moveToApplications(downloads());
    ASSERT_TRUE(result.moved) << result.error.toStdString();
    EXPECT_EQ(result.destination, destination());
    EXPECT_EQ(contents(destination()), "new program");
    EXPECT_TRUE(QFileInfo(destination()).isExecutable());
    EXPECT_FALSE(QFile::exists(downloads()));
    // The whole folder is compared, hidden entries included, so a temporary file under any name
    // would show here.
    EXPECT_EQ(entriesBelow(homeDir() + "/Applications"), QStringList{"ombrel"}) << "no staging copy is left";
    // Both the older copy and the download went to the Trash, recoverable.
    EXPECT_EQ(trashedNames().size(), 2);
}

TEST_F(MoveGateTest, TheAppLibraryMovesWithTheProgram)
{
    makeFile(downloads(), "new program", true);
    makeFile(downloadedLibrary(), "new library");
    makeFile(destination(), "old program", true);
    makeFile(libraryDestination(), "old library");
    // Beside a downloaded program the library is looked for in the same folder; the program itself
    // is not in the list.
    EXPECT_EQ(MoveGate::companionsOf(downloads()), QStringList{downloadedLibrary()});
    // An install keeps it in <prefix>/lib/ombrel/.
    makeFile(homeDir() + "/prefix/bin/ombrel", "program", true);
    // The library is not there yet, so the list is empty: companions are reported only when they
    // exist on disk.
    EXPECT_TRUE(MoveGate::companionsOf(homeDir() + "/prefix/bin/ombrel").isEmpty());
    makeFile(homeDir() + "/prefix/lib/ombrel/libombrel-app.so", "library");
    EXPECT_EQ(MoveGate::companionsOf(homeDir() + "/prefix/bin/ombrel"),
              QStringList{homeDir() + "/prefix/lib/ombrel/libombrel-app.so"});

    const MoveGate::MoveResult result = MoveGate::moveToApplications(downloads());
    ASSERT_TRUE(result.moved) << result.error.toStdString();
    EXPECT_EQ(contents(destination()), "new program");
    EXPECT_EQ(contents(libraryDestination()), "new library");
    EXPECT_EQ(entriesBelow(homeDir() + "/Applications"), (QStringList{"libombrel-app.so", "ombrel"}));
    EXPECT_FALSE(QFile::exists(downloadedLibrary()));
    // Two older files from ~/Applications and two from Downloads make four.
    EXPECT_EQ(trashedNames().size(), 4);
}

// The helpers' libraries move too, each found where the program would load it from.
TEST_F(MoveGateTest, EveryPrivateLibraryMovesWithTheProgram)
{
    makeFile(downloads(), "new program", true);
    makeFile(downloadedLibrary(), "new library");
    makeFile(homeDir() + "/Downloads/libombrel-media.so", "media");
    makeFile(homeDir() + "/Downloads/libombrel-text-grab.so", "text grab");
    // Matches the naming pattern of the others but is no known library. It must be absent from the
    // companions and still lie in Downloads after the move.
    makeFile(homeDir() + "/Downloads/libombrel-unknown.so", "not ours");
    EXPECT_EQ(MoveGate::companionsOf(downloads()),
              (QStringList{downloadedLibrary(), homeDir() + "/Downloads/libombrel-media.so",
                           homeDir() + "/Downloads/libombrel-text-grab.so"}));
    makeFile(homeDir() + "/prefix/bin/ombrel", "program", true);
    makeFile(homeDir() + "/prefix/lib/ombrel/libombrel-app.so", "library");
    // Only two of the libraries exist under this prefix, and just those two are expected, in this
    // order.
    makeFile(homeDir() + "/prefix/lib/ombrel/libombrel-intents.so", "intents");
    EXPECT_EQ(MoveGate::companionsOf(homeDir() + "/prefix/bin/ombrel"),
              (QStringList{homeDir() + "/prefix/lib/ombrel/libombrel-app.so",
                           homeDir() + "/prefix/lib/ombrel/libombrel-intents.so"}));

    const MoveGate::MoveResult result = MoveGate::moveToApplications(downloads());
    ASSERT_TRUE(result.moved) << result.error.toStdString();
    EXPECT_EQ(contents(homeDir() + "/Applications/libombrel-media.so"), "media");
    EXPECT_EQ(contents(homeDir() + "/Applications/libombrel-text-grab.so"), "text grab");
    EXPECT_EQ(entriesBelow(homeDir() + "/Applications"),
              (QStringList{"libombrel-app.so", "libombrel-media.so", "libombrel-text-grab.so", "ombrel"}));
    EXPECT_TRUE(QFile::exists(homeDir() + "/Downloads/libombrel-unknown.so"));
}

TEST_F(MoveGateTest, AFailedCopyRemovesNothing)
{
    // The copy breaks off half way through the program, or through the library after the
    // program was copied whole.
    for (const bool inLibrary : {false, true}) {
        SCOPED_TRACE(inLibrary ? "library" : "program");
        // Both rounds share one home folder, so each starts by clearing what the round before
        // left, the Trash included.
        for (const QString &folder : {homeDir() + "/Applications", homeDir() + "/Downloads", applicationSupportDir() + "/Trash"})
            QDir(folder).removeRecursively();
        makeFile(downloads(), "new program", true);
        makeFile(downloadedLibrary(), "new library");
        makeFile(destination(), "old program", true);
        makeFile(libraryDestination(), "old library");

        // Stands in for the real copy. With inLibrary false the first call already fails,
        // whichever file it is for. With inLibrary true the program has no .so ending and goes
        // through copyItem, and the library then fails. Either way seven bytes, "new pro", are
        // left at the target for the move to clear up.
        const auto partial = [inLibrary](const QString &from, const QString &to, QString *error) {
            if (!inLibrary || from.endsWith(".so")) {
                QFile file(to);
                if (file.open(QIODevice::WriteOnly))
                    file.write("new pro");
                *error = "disk full";
                return false;
            }
            return MoveGate::copyItem(from, to, error);
        };
        const MoveGate::MoveResult result = MoveGate::moveToApplications(downloads(), partial);
        EXPECT_FALSE(result.moved);
        // The copier's own message has to come through unchanged.
        EXPECT_EQ(result.error, "disk full");
        // In the library round the new program was already copied whole, yet the old one must
        // still be in place: nothing is replaced until every copy has succeeded.
        EXPECT_EQ(contents(destination()), "old program");
        EXPECT_EQ(contents(libraryDestination()), "old library");
        EXPECT_EQ(contents(downloads()), "new program");
        EXPECT_EQ(contents(downloadedLibrary()), "new library");
        EXPECT_EQ(entriesBelow(homeDir() + "/Applications"), (QStringList{"libombrel-app.so", "ombrel"}))
            << "the partial copy is gone";
        EXPECT_TRUE(trashedNames().isEmpty());
    }
}

TEST_F(MoveGateTest, WhenApplicationsCannotBeMadeNothingMoves)
{
    makeFile(downloads(), "new program", true);
    // A plain file of that name keeps the folder from being created, whatever rights the test runs
    // with.
    makeFile(homeDir() + "/Applications", "a file where the folder should be");
    const MoveGate::MoveResult result = MoveGate::moveToApplications(downloads());
    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.error, "could not create " + homeDir() + "/Applications");
    EXPECT_EQ(contents(downloads()), "new program");
    EXPECT_TRUE(trashedNames().isEmpty());

    // With the obstacle gone the folder can be made, so the next failure comes from the missing
    // source.
    QFile::remove(homeDir() + "/Applications");
    EXPECT_FALSE(MoveGate::moveToApplications(homeDir() + "/Downloads/missing").moved);
    EXPECT_FALSE(QFile::exists(homeDir() + "/Applications/missing"));
}

TEST_F(MoveGateTest, AFolderIsCopiedWithEverythingInIt)
{
    const QString bundle = homeDir() + "/Downloads/Ombrel";
    makeFile(bundle + "/ombrel", "program", true);
    makeFile(bundle + "/lib/plugin.so", "plugin");
    makeFile(bundle + "/.hidden", "dot");
    // The link text is stored as given, relative to the folder the link lies in, so a faithful
    // copy points at its own lib/plugin.so.
    QFile::link("lib/plugin.so", bundle + "/plugin-link");
    const QString to = homeDir() + "/copy";
    QString error;
    ASSERT_TRUE(MoveGate::copyItem(bundle, to, &error)) << error.toStdString();
    // Compares names only, the hidden file and the link among them; the checks after it look at
    // the executable bit and the link target.
    EXPECT_EQ(entriesBelow(to), entriesBelow(bundle));
    EXPECT_TRUE(QFileInfo(to + "/ombrel").isExecutable());
    // A relative link still points inside the copy.
    EXPECT_EQ(QFileInfo(to + "/plugin-link").symLinkTarget().toStdString(),
              QFileInfo(to + "/lib/plugin.so").absoluteFilePath().toStdString());
    EXPECT_FALSE(MoveGate::copyItem(bundle, to, &error)) << "an existing target is not overwritten";
}

TEST_F(MoveGateTest, TheRestartWaitsForTheOldProcessAndKeepsTheArguments)
{
    // With sh -c the first argument after the script becomes $0, here the pid 42, and the rest
    // become "$@". The path with a space and the text with a semicolon thus stay single arguments
    // and are never parsed as shell code. kill -0 sends no signal; it only tells whether the
    // process exists.
    EXPECT_EQ(MoveGate::relaunchArguments(42, "/home/a b/Applications/ombrel", {"-workspace", "Work; rm -rf ~"}),
              (QStringList{"-c", "while kill -0 \"$0\" 2>/dev/null; do sleep 0.1; done; exec \"$@\"", "42",
                           "/home/a b/Applications/ombrel", "-workspace", "Work; rm -rf ~"}));

    // Run the script for real: a stand-in for the old process, and a new copy that records its
    // arguments.
    const QString marker = homeDir() + "/started";
    const QString copy = homeDir() + "/Applications/new copy";
    // Writes one argument per line. The marker's path comes through the environment, which
    // survives exec, so it does not mix with the arguments under test.
    makeFile(copy, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$MARKER\"\n", true);
    QProcess old;
    old.start("/bin/sleep", {"30"});
    ASSERT_TRUE(old.waitForStarted());
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MARKER", marker);
    script.setProcessEnvironment(env);
    script.start("/bin/sh", MoveGate::relaunchArguments(old.processId(), copy, {"-workspace", "Work $HOME"}));
    ASSERT_TRUE(script.waitForStarted());
    // Time for about three rounds of the script's 0.1 second sleep.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker)) << "the copy waits while the old process lives";
    old.kill();
    // Also reaps the killed child. Until then it remains as a zombie, for which kill -0 still
    // succeeds, and the script would go on waiting.
    old.waitForFinished();
    // exec replaces the shell with the copy under the same pid, so the end of this process means
    // the marker is fully written.
    ASSERT_TRUE(script.waitForFinished(5000));
    // $HOME arrives as typed, which shows that no shell expanded the argument on the way.
    EXPECT_EQ(contents(marker), "-workspace\nWork $HOME\n");
}

TEST_F(MoveGateTest, TheQuestionAndTheFailureAlert)
{
    MoveQuestion question = makeMoveQuestion();
    EXPECT_EQ(question.box->text(), "Move Ombrel to Applications?");
    EXPECT_EQ(question.box->informativeText(),
              "It needs to be there to update itself and to connect to Claude and ChatGPT.");
    ASSERT_NE(question.move, nullptr);
    EXPECT_EQ(question.move->text(), "Move to Applications");
    EXPECT_EQ(question.notNow->text(), "Not Now");
    // Pressing Enter therefore accepts the move.
    EXPECT_EQ(question.box->defaultButton(), question.move);
    EXPECT_EQ(question.box->buttons().size(), 2);

    const auto failed = makeMoveFailedAlert();
    EXPECT_EQ(failed->text(), "Ombrel couldn't move itself");
    EXPECT_EQ(failed->informativeText(), "Drag it to the Applications folder in Files, then open it from there.");
}

} // namespace
