/*
 * Exercises the shortcuts view on top of the app model's quick actions: header, add menu, running
 * and editing tiles, adding links and dropping desktop files. The fixture writes a desktop entry
 * under the test's home before it makes the model, and show() then builds the view and waits for
 * the list of installed apps. The tests act through clicks, menu handlers and prompts that answer
 * by themselves, and read the outcome back from both the view and the model.
 */
#include "ui/tools/quickactions/ShortcutsView.h"

#include "app/Notices.h"
#include "tools/quickactions/QuickActions.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolButton.h"
#include "ui/tools/quickactions/AddActionTile.h"
#include "ui/tools/quickactions/QuickActionTile.h"

#include "AppModelFixture.h"
#include "PageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

namespace {

class ShortcutsViewTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        applications = homeDir() + QStringLiteral("/.local/share/applications");
        QDir().mkpath(applications);
        writeEntry(QStringLiteral("editor.desktop"), "Editor");
        makeModel();
        // The launcher keeps its own set of ids apart from the files on disk, so a test that
        // writes another entry adds its id here as well.
        appLauncher->installed = {QStringLiteral("editor.desktop")};
    }
    void TearDown() override
    {
        // The view was built on *model, so it goes before the base class tears down.
        view.reset();
        AppModelTest::TearDown();
    }

    // An entry with the same id is overwritten, and the file is closed on return, so its content
    // is on disk for the next step. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    void writeEntry(const QString &id, const char *name)
    {
        QFile file(applications + QLatin1Char('/') + id);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=true\n");
    }

    // Replaces any earlier view, so tile pointers taken from that one are no longer valid.
    ShortcutsView &show(bool compact, QSize size)
    {
        view = std::make_unique<ShortcutsView>(*model, compact);
        // The spy is attached before the page is shown because wait() sees only signals that come
        // after it is called; one sent during showPage() is caught by count() instead.
        QSignalSpy apps(&model->quickActions(), &QuickActions::installedAppsChanged);
        EXPECT_TRUE(showPage(*view, size));
        EXPECT_TRUE(apps.count() > 0 || apps.wait(5000));
        settle();
        return *view;
    }

    QuickActions &actions() { return model->quickActions(); }

    QString applications;
    std::unique_ptr<ShortcutsView> view;
};

TEST_F(ShortcutsViewTest, EmptyTabShowsTheLongHeaderAndTheAddMenu)
{
    show(false, QSize(640, 220)); // a strip region of 620 inside the padding
    // This desktop has no Shortcuts app: the line speaks of apps and links only.
    EXPECT_EQ(view->header()->text(), QStringLiteral("Apps you don't keep in the taskbar, and links, one click away."));
    EXPECT_EQ(view->header()->shownText(), view->header()->text()) << "620 wide holds it whole";
    EXPECT_TRUE(view->tiles().isEmpty());
    // Three cards of 200 take 600 of the 620 and leave 20 over.
    EXPECT_EQ(view->addTile()->width(), 200) << "three cards fill 620";
    EXPECT_EQ(ShortcutsView::cardWidth(380), 150);

    // The first group holds just the disabled line about shortcuts, and the second the apps with
    // "Other App…" at its end.
    const auto entries = view->addEntries();
    ASSERT_EQ(entries.size(), 3);
    ASSERT_EQ(entries[0].entries.size(), 1);
    EXPECT_EQ(entries[0].entries[0].title, QStringLiteral("Shortcuts aren't available on this computer"));
    EXPECT_FALSE(entries[0].entries[0].enabled);
    const auto &apps = entries[1].entries;
    ASSERT_GE(apps.size(), 3);
    // Looked up by title, since other entries share the group and its order isn't fixed by this
    // test.
    const auto editor = std::find_if(apps.cbegin(), apps.cend(), [](const MenuEntry &e) { return e.title == "Editor"; });
    ASSERT_NE(editor, apps.cend());
    EXPECT_TRUE(editor->enabled);
    EXPECT_EQ(apps.back().title, QStringLiteral("Other App\u2026"));
    // Calling the handler stands for choosing the entry in the menu.
    editor->handler();
    settle();
    ASSERT_EQ(view->tiles().size(), 1);
    EXPECT_EQ(actions().items()[0].value, QStringLiteral("editor.desktop"));
    EXPECT_EQ(view->header()->text(), QStringLiteral("One click away"));
    // Asked for again because the entries fetched earlier keep the enabled flag they were built
    // with.
    const auto again = view->addEntries()[1].entries;
    EXPECT_FALSE(std::find_if(again.cbegin(), again.cend(), [](const MenuEntry &e) { return e.title == "Editor"; })->enabled)
        << "an app that has a tile is offered disabled";
}

TEST_F(ShortcutsViewTest, TheEmptyHeaderEndsInAnEllipsisWhereItIsCut)
{
    show(false, QSize(260, 220));
    const ElidedLabel *header = view->header();
    const QString shown = header->shownText();
    ASSERT_NE(shown, header->text()) << "260 is too narrow for the whole line";
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without its last character, the ellipsis, the shown text must be a plain beginning of the
    // whole line, so a cut in the middle would fail here.
    EXPECT_TRUE(header->text().startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(QFontMetricsF(header->font()).horizontalAdvance(shown), header->width());
    // QRect::right() is x + width - 1, so in a view 260 wide the header's last column may be 250
    // at most.
    EXPECT_LE(header->geometry().right(), view->width() - 10) << "inside the page's padding and the inset";
}

TEST_F(ShortcutsViewTest, TilesRunReportFailuresAndEditThroughTheirMenu)
{
    actions().add(QuickAction{QUuid::createUuid(), QuickActionKind::link, "Docs", "https://docs.example"});
    actions().add(QuickAction{QUuid::createUuid(), QuickActionKind::app, "Gone", "gone.desktop"});
    show(true, QSize(300, 200));
    ASSERT_EQ(view->tiles().size(), 2);
    QuickActionTile *docs = view->tiles()[0];
    // Takes the tile out of hover wherever the pointer happens to be, so the edit button starts
    // hidden.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(docs, &leave);
    EXPECT_EQ(docs->toolTip(), QStringLiteral("Open https://docs.example"));
    EXPECT_FALSE(docs->editButton()->isVisible()) << "small tiles show the edit button under the pointer";
    hover(docs);
    EXPECT_TRUE(docs->editButton()->isVisible());
    QTest::mouseClick(docs, Qt::LeftButton);
    EXPECT_EQ(urlOpener->opened, QList<QUrl>{QUrl(QStringLiteral("https://docs.example"))});

    QuickActionTile *gone = view->tiles()[1];
    QTest::mouseClick(gone, Qt::LeftButton);
    EXPECT_EQ(gone->shownTitle(), QStringLiteral("Didn't run"));
    EXPECT_EQ(gone->toolTip(), QStringLiteral("Gone isn't on this computer anymore."));
    ASSERT_TRUE(model->notices().toast());
    EXPECT_EQ(model->notices().toast()->text, QStringLiteral("Gone isn't on this computer anymore."));
    // The test's clock is moved by hand, so the failure title runs out without a real wait.
    clock.advance(QuickActions::failureMs);
    EXPECT_EQ(gone->shownTitle(), QStringLiteral("Gone"));

    // By position, entry 1 moves the tile left, entry 2 moves it right and entry 4 removes it.
    auto menu = docs->editEntries();
    EXPECT_FALSE(menu[1].enabled) << "the first cannot move left";
    EXPECT_TRUE(menu[2].enabled);
    menu[2].handler();
    settle();
    EXPECT_EQ(actions().items()[1].title, QStringLiteral("Docs"));
    // The answer has spaces round it on purpose: rename() must trim "  Manual " to "Manual".
    view->setPrompts([](auto &&...) { return std::optional<QString>(QStringLiteral("  Manual ")); }, {});
    view->rename(actions().items()[1]);
    EXPECT_EQ(actions().items()[1].title, QStringLiteral("Manual"));
    // Fetched by its new position, because docs was taken before the move and the tiles may have
    // been rebuilt since.
    view->tiles()[1]->editEntries()[4].handler();
    settle();
    EXPECT_EQ(actions().items().size(), 1);
}

TEST_F(ShortcutsViewTest, LinksAndDroppedDesktopFiles)
{
    show(true, QSize(300, 200));
    QStringList asked;
    // Used up in order, the address first and then the name, where nullopt stands for Cancel. A
    // third prompt would call takeFirst() on an empty list, which Qt does not allow.
    QList<std::optional<QString>> answers = {QStringLiteral("www.example.org"), std::nullopt};
    view->setPrompts(
        [&](const QString &title, const QString &, const QString &, const QString &text, const QString &) {
            asked.append(title + QLatin1Char(':') + text);
            return answers.takeFirst();
        },
        {});
    view->addLink();
    EXPECT_EQ(asked, (QStringList{"Add a Link:", "Name:example.org"}));
    ASSERT_EQ(actions().items().size(), 1);
    EXPECT_EQ(actions().items()[0].title, QStringLiteral("example.org")) << "Cancel keeps the suggested name";
    EXPECT_EQ(actions().items()[0].value, QStringLiteral("https://www.example.org"));

    writeEntry(QStringLiteral("viewer.desktop"), "Viewer");
    appLauncher->installed.insert(QStringLiteral("viewer.desktop"));
    // The copy has the same file name but lies outside the applications folder, so the drop has to
    // tell the two apart by place and not by name.
    QFile::copy(applications + QStringLiteral("/viewer.desktop"), homeDir() + QStringLiteral("/viewer.desktop"));
    view->dropFiles({QUrl::fromLocalFile(applications + QStringLiteral("/viewer.desktop")),
                     QUrl::fromLocalFile(homeDir() + QStringLiteral("/viewer.desktop")),
                     QUrl::fromLocalFile(applications + QStringLiteral("/viewer.desktop"))});
    // Item 0 is the link added above, so the two accepted drops are items 1 and 2.
    ASSERT_EQ(actions().items().size(), 3) << "a file outside the folders is ignored; a second drop adds again";
    EXPECT_EQ(actions().items()[1].title, QStringLiteral("Viewer"));
    EXPECT_EQ(actions().items()[2].value, QStringLiteral("viewer.desktop"));
}

} // namespace
