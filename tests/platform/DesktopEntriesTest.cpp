/*
 * Builds a small tree of desktop files and programs below the test's home folder and checks what
 * is read from it. The fixture points XDG_DATA_DIRS and PATH into that tree, so what is installed
 * on the machine does not decide the result. One test sends whole folders through
 * readDesktopEntries; the other hands strings straight to execProgram and parseDesktopEntry.
 */
#include "platform/DesktopEntries.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class DesktopEntriesTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Saved before they are overwritten: the environment belongs to the whole process, and
        // TearDown puts these values back for the tests that follow.
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        m_oldPath = qgetenv("PATH");
        qputenv("XDG_DATA_DIRS", (homeDir() + "/system-a:" + homeDir() + "/system-b").toUtf8());
        QDir().mkpath(homeDir() + "/bin");
        qputenv("PATH", (homeDir() + "/bin").toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
        qputenv("PATH", m_oldPath);
        DataFolderTest::TearDown();
    }

    // Makes the parent folders too, so a test names just the path below home. A failed ASSERT_TRUE
    // ends this helper, not the test that called it.
    void put(const QString &relative, const QByteArray &bytes)
    {
        const QString file = homeDir() + "/" + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // PATH holds just this bin folder, so a bare name such as mines can be found nowhere else.
    void putProgram(const QString &name)
    {
        put("bin/" + name, "#!/bin/sh\n");
        QFile::setPermissions(homeDir() + "/bin/" + name, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

private:
    QByteArray m_oldDataDirs;
    QByteArray m_oldPath;
};

TEST_F(DesktopEntriesTest, ReadsTheEntriesOfEveryDataFolderTheFirstIdWinning)
{
    putProgram("mines");
    putProgram("racer");
    put(".local/share/applications/mines.desktop",
        "[Desktop Entry]\nType=Application\nName=Mines\nExec=mines %U\nCategories=Game;LogicGame;\n");
    // Same id as the user's entry but another program and category, so the checks on mines below
    // show which of the two was kept.
    put("system-a/applications/mines.desktop",
        "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\nCategories=Utility;\n");
    // The subfolder becomes part of the id: games/racer.desktop is read as games-racer.desktop.
    // The action group at the end repeats Exec and Categories, and its values must not replace
    // those of the main group.
    put("system-a/applications/games/racer.desktop",
        "[Desktop Entry]\nType=Application\nExec=\"" + homeDir().toUtf8() + "/bin/racer\" --fast\nPath=/opt/Racer/\n"
        "StartupWMClass=RacerWindow\nCategories=Game;\n[Desktop Action new]\nExec=/usr/bin/wrong\nCategories=Utility;\n");
    put("system-b/applications/hidden.desktop", "[Desktop Entry]\nType=Application\nExec=x\nHidden=true\n");
    put("system-b/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
    put("system-b/applications/broken.desktop", "no group at all\n");
    // A hidden entry yields nothing but still claims its id, so the complete gone.desktop in
    // system-b must stay away as well.
    put(".local/share/applications/gone.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n");
    put("system-b/applications/gone.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/gone\n");

    // The map sorts its keys, which makes the comparison independent of the reading order.
    QMap<QString, DesktopEntry> byId;
    for (const DesktopEntry &e : readDesktopEntries())
        byId.insert(e.id, e);
    EXPECT_EQ(byId.keys(), QStringList({"games-racer.desktop", "mines.desktop"}));

    const DesktopEntry mines = byId.value("mines.desktop");
    EXPECT_EQ(mines.programs, QStringList{QFileInfo(homeDir() + "/bin/mines").canonicalFilePath()});
    EXPECT_EQ(mines.categories, QStringList({"Game", "LogicGame"}));

    const DesktopEntry racer = byId.value("games-racer.desktop");
    EXPECT_EQ(racer.programs, QStringList{QFileInfo(homeDir() + "/bin/racer").canonicalFilePath()});
    // The slash at the end of Path=/opt/Racer/ is dropped.
    EXPECT_EQ(racer.workingDirectory, "/opt/Racer");
    EXPECT_EQ(racer.startupWMClass, "RacerWindow");
    EXPECT_EQ(racer.categories, QStringList{"Game"});
}

TEST_F(DesktopEntriesTest, ExecProgramUndoesQuoting)
{
    struct Case
    {
        const char *exec;
        const char *program;
    };
    // Field codes and arguments after the program are cut off, and leading spaces are skipped.
    // Inside quotes a space belongs to the path and \" stands for a quote. A quote that is never
    // closed gives an empty program, not a partial path.
    const Case cases[] = {
        {"mines %U", "mines"},
        {"  /usr/bin/mines", "/usr/bin/mines"},
        {"\"/opt/Big Game/game\" --x", "/opt/Big Game/game"},
        {"\"/opt/say \\\"hi\\\"/run\"", "/opt/say \"hi\"/run"},
        {"\"/opt/unclosed", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(execProgram(c.exec), c.program) << c.exec;

    // A value's own escapes come first: \s is a space.
    const auto parsed = parseDesktopEntry("[Desktop Entry]\nExec=/opt/Big\\sGame/game\nTryExec=/opt/Big\\sGame/game\n", "x.desktop");
    ASSERT_TRUE(parsed);
    // Exec is a command line (an unquoted space ends the program); TryExec is a path.
    EXPECT_EQ(parsed->programs, QStringList({"/opt/Big", "/opt/Big Game/game"}));
}

} // namespace
