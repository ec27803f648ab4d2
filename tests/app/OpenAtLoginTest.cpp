/*
 * Checks the open-at-login setting at two levels. Some tests let it write a real autostart entry
 * in the test's configuration folder and parse the file back; others use a fake that records the
 * calls, to pin down when the fix-up at launch registers the app again. The fix-up depends on a
 * flag kept in the settings, so those tests choose the settings first and then run it.
 */
#include "app/OpenAtLogin.h"
#include "platform/Defaults.h"
#include "platform/LoginItems.h"
#include "platform/Paths.h"

#include "FakeLoginItems.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace {

// Reads the Exec line back the way a desktop session does: the string escapes first, then the
// quoting of the command line.
QStringList execArguments(const QString &desktopFile)
{
    // A literal backslash inside quotes takes four in the file: the first pass makes them two, the
    // second makes them one.
    QFile file(desktopFile);
    // An entry that cannot be opened gives an empty list, which equals none of the expected ones.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString value;
    // The last Exec line of the file wins, whichever group it stands in.
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n'))
        if (line.startsWith("Exec="))
            value = line.mid(5);
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Only a doubled backslash is folded; skipping the first leaves the second to be appended.
        // Other escapes pass through as they are.
        if (value.at(i) == '\\' && i + 1 < value.size() && value.at(i + 1) == '\\')
            ++i;
        unescaped += value.at(i);
    }
    QStringList args;
    QString current;
    bool quoted = false;
    // Remembers that quotes were seen, so that "" counts as an empty argument and not as nothing.
    bool any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        // Comes before the test for a quote, so that an escaped quote joins the argument instead
        // of closing it.
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped.at(++i);
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped.at(i + 1) == '%') {
            // "100%%" becomes "100%", inside quotes as well as outside; a single percent sign is
            // kept as an ordinary character.
            current += '%';
            ++i;
        } else if (c == ' ' && !quoted) {
            // Several spaces in a row add no empty arguments.
            if (any || !current.isEmpty())
                args.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last argument has no space after it to end it.
    if (any || !current.isEmpty())
        args.append(current);
    return args;
}

class OpenAtLoginTest : public DataFolderTest
{
protected:
    // A run with the person's own settings: no separate suite.
    void useOwnSettings()
    {
        // The earlier settings state is dropped before the new arguments are set. They name the
        // data folder but no suite, which is what makes the fix-up treat the run as the person's
        // own.
        Defaults::resetForTesting();
        Defaults::setLaunchArguments({"-NotchDataDir", dataDir()});
    }

    // Only the path matters to these tests; no program is put there.
    QString installed() const { return homeDir() + "/Applications/ombrel"; }
};

TEST_F(OpenAtLoginTest, TheAutostartEntryIsWrittenAndRemoved)
{
    const QString program = homeDir() + "/Applications/ombrel";
    // The login object works through these items, so they are declared first and outlive it.
    auto items = makeAutostartLoginItems(program);
    OpenAtLogin login(*items, program);
    EXPECT_EQ(autostartFilePath(), configHome() + "/autostart/com.velmor.tolvane.desktop");
    EXPECT_FALSE(login.isEnabled());

    login.setOpenAtLogin(true);
    EXPECT_TRUE(login.isEnabled());
    // The whole list is compared, so a path split in two or an extra argument fails as well.
    EXPECT_EQ(execArguments(autostartFilePath()), QStringList{program});
    QFile file(autostartFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // The line break in front makes sure that the key begins a line.
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    file.close();

    login.setOpenAtLogin(false);
    EXPECT_FALSE(QFile::exists(autostartFilePath()));
    EXPECT_FALSE(login.isEnabled());
    login.setOpenAtLogin(false);
    EXPECT_TRUE(logLines.isEmpty()) << "switching off twice is no failure";
}

TEST_F(OpenAtLoginTest, ThePathReachesTheSessionUnchanged)
{
    // Each path strains another part of the quoting: a space, the characters special inside double
    // quotes, the backslash with the percent sign, and shell separators.
    const QString tricky[] = {
        homeDir() + "/My Apps/ombrel",
        homeDir() + "/a\"b/$HOME/`id`/ombrel",
        homeDir() + "/back\\slash/100%/ombrel",
        homeDir() + "/semi;colon&amp|pipe/ombrel",
    };
    // Each registration replaces the entry before it, so the file ends up with the last path,
    // tricky[3], which the check after the refusal relies on.
    for (const QString &program : tricky) {
        auto items = makeAutostartLoginItems(program);
        QString error;
        ASSERT_TRUE(items->registerApp(&error)) << error.toStdString();
        EXPECT_EQ(execArguments(autostartFilePath()), QStringList{program}) << program.toStdString();
    }

    // A line break would start a new key of the entry: such a path is refused.
    auto items = makeAutostartLoginItems(homeDir() + "/x\nExec=/bin/evil");
    // The program given here has no line break, so the refusal has to come from the items, which
    // hold the broken path.
    OpenAtLogin login(*items, homeDir() + "/x");
    login.setOpenAtLogin(true);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines.first().startsWith("Ombrel: login item change failed: "));
    EXPECT_EQ(execArguments(autostartFilePath()), QStringList{tricky[3]}) << "the entry stays as it was";
}

TEST_F(OpenAtLoginTest, StatusFollowsWhatTheSessionWouldDo)
{
    auto items = makeAutostartLoginItems(installed());
    const QString path = autostartFilePath();
    // The entries are written by hand here, so the folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    struct Case
    {
        const char *what;
        const char *text;
        LoginItems::Status status;
    };
    // Only the entry's own group counts, and Exec=x shows that an entry for another program is
    // still reported as enabled.
    const Case cases[] = {
        {"switched off in the session's settings", "[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n",
         LoginItems::Status::notRegistered},
        {"hidden", "[Desktop Entry]\nExec=x\nHidden=true\n", LoginItems::Status::notRegistered},
        {"not a desktop entry", "garbage\n", LoginItems::Status::notRegistered},
        {"a plain entry", "[Desktop Entry]\nExec=x\n", LoginItems::Status::enabled},
        {"hidden in another group only", "[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n",
         LoginItems::Status::enabled},
    };
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Closing writes out the buffered text before status() reads the file.
        file.close();
        EXPECT_EQ(items->status(), c.status) << c.what;
    }
}

TEST_F(OpenAtLoginTest, AFailedChangeIsLoggedAndChangesNothing)
{
    // The autostart folder cannot be made: a file stands in its place.
    QFile blocker(configHome() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto items = makeAutostartLoginItems(installed());
    OpenAtLogin login(*items, installed());
    login.setOpenAtLogin(true);
    // The answer follows the state of the entry, not what was last asked for.
    EXPECT_FALSE(login.isEnabled());
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_EQ(logLines.first(), "Ombrel: login item change failed: could not create " + configHome() + "/autostart");
}

TEST_F(OpenAtLoginTest, TheFixUpRules)
{
    struct Case
    {
        const char *what;
        bool ownSettings;
        QString program;
        bool enabledBefore;
        bool flagBefore;
        // The calls expected on the fake, in order; empty when the login item must not be touched.
        QStringList calls;
        bool flagAfter;
    };
    const QString downloads = homeDir() + "/Downloads/ombrel";
    // The fix-up acts only with the person's own settings, an installed program and no flag yet.
    // It then sets the flag, and registers again only if the item was on. A folder called
    // Applications somewhere below Downloads does not count as installed.
    const Case cases[] = {
        {"installed, login item on: registered again", true, installed(), true, false,
         {"unregister", "register"}, true},
        {"installed, login item off: only the flag", true, installed(), false, false, {}, true},
        {"system prefix counts as installed", true, "/usr/bin/ombrel", true, false, {"unregister", "register"}, true},
        {"already followed once", true, installed(), true, true, {}, true},
        {"not installed", true, downloads, true, false, {}, false},
        {"an Applications folder elsewhere", true, homeDir() + "/Downloads/Applications/ombrel", true, false, {}, false},
        {"a separate settings suite", false, installed(), true, false, {}, false},
    };
    for (const Case &c : cases) {
        if (c.ownSettings)
            useOwnSettings();
        else
            setLaunchArguments({});
        // Done once the settings are chosen, because it works on the suite in use. A flag left by
        // an earlier case would otherwise keep the fix-up from acting.
        Defaults::suite().remove("loginItemFollowsOmbrel");
        if (c.flagBefore)
            Defaults::suite().setBoolean("loginItemFollowsOmbrel", true);
        FakeLoginItems items;
        items.registered = c.enabledBefore;
        OpenAtLogin login(items, c.program);
        login.fixLoginItem();
        EXPECT_EQ(items.calls, c.calls) << c.what;
        EXPECT_EQ(items.registered, c.enabledBefore) << c.what << ": the login item stays as it was";
        EXPECT_EQ(Defaults::suite().boolean("loginItemFollowsOmbrel"), c.flagAfter) << c.what;
    }
}

TEST_F(OpenAtLoginTest, TheFixUpPointsTheEntryAtTheInstalledCopyOnce)
{
    useOwnSettings();
    // Both objects write to the same autostart file, so this leaves an entry that names the copy
    // in Downloads.
    auto old = makeAutostartLoginItems(homeDir() + "/Downloads/ombrel");
    QString error;
    ASSERT_TRUE(old->registerApp(&error));

    auto items = makeAutostartLoginItems(installed());
    OpenAtLogin login(*items, installed());
    login.fixLoginItem();
    EXPECT_EQ(execArguments(autostartFilePath()), QStringList{installed()});
    EXPECT_TRUE(Defaults::suite().boolean("loginItemFollowsOmbrel"));

    // The next launch leaves the entry alone.
    ASSERT_TRUE(old->registerApp(&error));
    // The flag from the first call is set by now, so the entry just pointed back at Downloads
    // stays.
    login.fixLoginItem();
    EXPECT_EQ(execArguments(autostartFilePath()), QStringList{homeDir() + "/Downloads/ombrel"});
}

TEST_F(OpenAtLoginTest, TheFixUpStoresTheFlagEvenWhenTheChangeFails)
{
    useOwnSettings();
    FakeLoginItems items;
    items.registered = true;
    // Makes the fake refuse both calls; the failed unregister does not keep the register from
    // being tried.
    items.failWith = "session refused";
    OpenAtLogin login(items, installed());
    login.fixLoginItem();
    // With the flag stored, a later launch does not try the change again.
    EXPECT_TRUE(Defaults::suite().boolean("loginItemFollowsOmbrel"));
    EXPECT_EQ(items.calls, (QStringList{"unregister", "register"}));
    // The unregister fails silently; only the register is logged.
    EXPECT_EQ(logLines, QStringList{"Ombrel: login item change failed: session refused"});
}

} // namespace
