#include "tools/quickactions/QuickActions.h"

#include "FakeAppLauncher.h"
#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

class QuickActionsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QDir().mkpath(dataDir());
        launcher.installed = {QStringLiteral("firefox.desktop"), QStringLiteral("org.gnome.Calculator.desktop")};
    }

    std::unique_ptr<QuickActions> make()
    {
        lists.push_back(std::make_unique<StoredList<QuickAction>>(SaveContext::command(), QStringLiteral("quick-actions.json"), dataDir()));
        return std::make_unique<QuickActions>(*lists.back(), opener, launcher);
    }

    std::vector<std::unique_ptr<StoredList<QuickAction>>> lists;

    static QuickAction action(QuickActionKind kind, const char *title, const char *value)
    {
        return QuickAction{QUuid::createUuid(), kind, QString::fromUtf8(title), QString::fromUtf8(value)};
    }

    FakeUrlOpener opener;
    FakeAppLauncher launcher;
    QStringList reported;
    QuickActions::Report report = [this](const QString &text) { reported.append(text); };
};

TEST_F(QuickActionsTest, RunsLinksOfSafeSchemesAndInstalledAppsOnly)
{
    auto actions = make();
    const struct
    {
        QuickAction action;
        const char *failure; // nullptr: it opens
    } cases[] = {
        {action(QuickActionKind::link, "News", "https://example.org/news"), nullptr},
        {action(QuickActionKind::link, "Mail", "mailto:someone@example.org"), nullptr},
        {action(QuickActionKind::link, "Plain", "http://example.org"), nullptr},
        {action(QuickActionKind::link, "Script", "file:///usr/bin/xterm"), "That link can't be opened."},
        {action(QuickActionKind::link, "Odd", "javascript:alert(1)"), "That link can't be opened."},
        {action(QuickActionKind::link, "Broken", "http://exa mple.org"), "That link can't be opened."},
        {action(QuickActionKind::app, "Firefox", "firefox.desktop"), nullptr},
        {action(QuickActionKind::app, "Gone", "gone.desktop"), "Gone isn't on this computer anymore."},
        {action(QuickActionKind::app, "A path", "/usr/bin/xterm"), "A path isn't on this computer anymore."},
        {action(QuickActionKind::shortcut, "Lights", "Lights"), "Shortcuts aren't available on this computer."},
    };
    for (const auto &c : cases) {
        reported.clear();
        const qsizetype openedBefore = opener.opened.size() + launcher.launched.size();
        actions->run(c.action, report);
        const qsizetype openedAfter = opener.opened.size() + launcher.launched.size();
        if (c.failure) {
            EXPECT_EQ(reported, QStringList{QString::fromUtf8(c.failure)}) << c.action.title.toStdString();
            EXPECT_EQ(actions->failures().value(c.action.id), QString::fromUtf8(c.failure));
            EXPECT_EQ(openedAfter, openedBefore);
        } else {
            EXPECT_TRUE(reported.isEmpty()) << c.action.title.toStdString();
            EXPECT_EQ(openedAfter, openedBefore + 1);
        }
        EXPECT_TRUE(actions->running().isEmpty());
    }
    EXPECT_EQ(launcher.launched, QStringList{QStringLiteral("firefox.desktop")});
}

TEST_F(QuickActionsTest, FailuresClearFourSecondsAfterTheFirst)
{
    auto actions = make();
    const QuickAction gone = action(QuickActionKind::app, "Gone", "gone.desktop");
    actions->run(gone, report);
    clock.advance(2000);
    actions->run(gone, report);
    EXPECT_TRUE(actions->failures().contains(gone.id));
    clock.advance(2000);
    EXPECT_FALSE(actions->failures().contains(gone.id)) << "the first clean-up removes the second text";
}

TEST_F(QuickActionsTest, EditsSaveHalfASecondLaterAndNoOpsSaveNothing)
{
    auto actions = make();
    EXPECT_TRUE(actions->items().isEmpty());
    const QuickAction a = action(QuickActionKind::link, "A", "https://a.example");
    const QuickAction b = action(QuickActionKind::app, "B", "firefox.desktop");
    actions->add(a);
    actions->add(b);
    EXPECT_FALSE(exists(QStringLiteral("quick-actions.json")));
    clock.advance(500);
    ASSERT_TRUE(exists(QStringLiteral("quick-actions.json")));
    const QJsonArray stored = QJsonDocument::fromJson(readFile(QStringLiteral("quick-actions.json"))).array();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].toObject().keys(), (QStringList{"id", "kind", "title", "value"}));
    EXPECT_EQ(stored[1].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("app"));

    QSignalSpy changes(actions.get(), &QuickActions::itemsChanged);
    actions->move(a.id, -1);
    actions->move(b.id, +1);
    actions->rename(a.id, QStringLiteral("A"));
    actions->rename(QUuid::createUuid(), QStringLiteral("nobody"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(actions->list().hasPendingSave());

    actions->move(a.id, +1);
    EXPECT_EQ(actions->items()[0].id, b.id);
    actions->rename(a.id, QStringLiteral("Renamed"));
    EXPECT_EQ(actions->items()[1].title, QStringLiteral("Renamed"));
    actions->remove(b.id);
    EXPECT_EQ(actions->items().size(), 1);
    actions->list().flush();
    auto again = make();
    EXPECT_EQ(again->items(), actions->items());
}

TEST_F(QuickActionsTest, UndecodableFileIsCopiedAsideAndTheListStartsEmpty)
{
    for (const char *bad : {R"([{"id":"6F1E4C9A-3D2B-4A8E-9C1F-2B3D4E5F6A7B","kind":"app","title":"x"}])",
                            R"([{"id":"6F1E4C9A-3D2B-4A8E-9C1F-2B3D4E5F6A7B","kind":"script","title":"x","value":"y"}])"}) {
        writeFile(QStringLiteral("quick-actions.json"), QByteArray(bad));
        auto actions = make();
        EXPECT_TRUE(actions->items().isEmpty());
        const QStringList aside = QDir(dataDir()).entryList({QStringLiteral("quick-actions.json.unreadable-*")});
        EXPECT_FALSE(aside.isEmpty()) << bad;
        for (const QString &name : aside)
            QFile::remove(QDir(dataDir()).filePath(name));
        EXPECT_EQ(readFile(QStringLiteral("quick-actions.json")), QByteArray(bad)) << "the bad file stays";
    }
}

TEST_F(QuickActionsTest, ReloadTakesAnotherWriterAndIgnoresOwnBytes)
{
    auto actions = make();
    actions->add(action(QuickActionKind::link, "A", "https://a.example"));
    actions->list().flush();
    QSignalSpy changes(actions.get(), &QuickActions::itemsChanged);
    actions->list().reload();
    EXPECT_EQ(changes.count(), 0);
    writeFile(QStringLiteral("quick-actions.json"), QByteArray("[]"));
    actions->list().reload();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(actions->items().isEmpty());
}

TEST_F(QuickActionsTest, TypedLinksGetASchemeAndANameFromTheHost)
{
    const struct
    {
        const char *typed;
        const char *shown;
        bool valid;
        const char *name;
    } cases[] = {
        {"  example.org/path \n", "https://example.org/path", true, "example.org"},
        {"www.news.example", "https://www.news.example", true, "news.example"},
        {"http://www.a.www.example", "http://www.a.www.example", true, "a.example"},
        {"mailto:someone@example.org", "https://mailto:someone@example.org", true, "example.org"},
        {"file:///etc/passwd", "file:///etc/passwd", false, ""},
        {"   ", "", false, ""},
    };
    for (const auto &c : cases) {
        const auto link = QuickActions::readTypedLink(QString::fromUtf8(c.typed));
        EXPECT_EQ(link.shown, QString::fromUtf8(c.shown)) << c.typed;
        ASSERT_EQ(link.url.has_value(), c.valid) << c.typed;
        if (link.url)
            EXPECT_EQ(QuickActions::suggestedName(*link.url), QString::fromUtf8(c.name)) << c.typed;
    }
}

TEST_F(QuickActionsTest, InstalledAppsComeFromTheApplicationsFolders)
{
    const QString own = homeDir() + QStringLiteral("/.local/share/applications");
    const QString system = homeDir() + QStringLiteral("/system/applications");
    QDir().mkpath(own);
    QDir().mkpath(system + QStringLiteral("/kde"));
    qputenv("XDG_DATA_DIRS", (homeDir() + QStringLiteral("/system")).toUtf8());
    const auto entry = [](const char *name, const char *extra = "") {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=true\n" + extra;
    };
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(own + QStringLiteral("/editor.desktop"), entry("editor"));
    write(system + QStringLiteral("/editor.desktop"), entry("Shadowed"));
    write(system + QStringLiteral("/Browser.desktop"), entry("Browser"));
    write(system + QStringLiteral("/kde/calc.desktop"), entry("Calc.app Pro"));
    write(system + QStringLiteral("/hidden.desktop"), entry("Hidden", "NoDisplay=true\n"));
    write(system + QStringLiteral("/twin.desktop"), entry("editor"));

    const auto apps = QuickActions::scanApplications();
    QStringList names;
    QStringList ids;
    for (const auto &app : apps) {
        names.append(app.name);
        ids.append(app.path);
    }
    EXPECT_EQ(names, (QStringList{"Browser", "Calc.app Pro", "editor"}));
    EXPECT_EQ(ids, (QStringList{"Browser.desktop", "kde-calc.desktop", "editor.desktop"}));

    launcher.installed.insert(QStringLiteral("kde-calc.desktop"));
    auto actions = make();
    const auto calc = actions->appActionForFile(system + QStringLiteral("/kde/calc.desktop"));
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->kind, QuickActionKind::app);
    EXPECT_EQ(calc->value, QStringLiteral("kde-calc.desktop"));
    EXPECT_EQ(calc->title, QStringLiteral("Calc Pro"));
    write(homeDir() + QStringLiteral("/elsewhere.desktop"), entry("Elsewhere"));
    EXPECT_FALSE(actions->appActionForFile(homeDir() + QStringLiteral("/elsewhere.desktop")));
    EXPECT_FALSE(actions->appActionForFile(system + QStringLiteral("/Browser.desktop"))) << "not installed";
    qunsetenv("XDG_DATA_DIRS");
}

} // namespace
