/*
 * The tray and downloads pages, their home cards, the phone card and the notch's drop target are
 * tested here with real files in a temporary home. Tests act through clicks, synthetic drag events
 * or direct calls, then look at the tray's items, the faked services and the model's toast.
 * Outgoing drags never reach the desktop: a test replaces a source's dragRunner with a function
 * that returns the action the drop would have ended in. Views keep references to the model and its
 * stores, so they have to be gone before those are.
 */
#include "app/AppModel.h"
#include "look/LineClamp.h"
#include "look/Theme.h"
#include "platform/PhoneShare.h"
#include "store/DownloadsStore.h"
#include "store/NoteStore.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"
#include "tools/tray/DragSourceDelegate.h"
#include "ui/TabPages.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/tools/tray/DownloadsView.h"
#include "ui/tools/tray/FileDragSource.h"
#include "ui/tools/tray/NotchDropTarget.h"
#include "ui/tools/tray/TrayActions.h"
#include "ui/tools/tray/TrayMiniCard.h"
#include "ui/tools/tray/TrayTile.h"
#include "ui/tools/tray/TrayView.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Moves the pointer to the window's far corner and then to the widget's centre, and handles the
// events, so parts that show only under the pointer are visible on return.
void hover(QWidget *widget)
{
    // From outside, so the widget hears the pointer come in.
    QTest::mouseMove(widget->window(), QPoint(widget->window()->width() - 1, widget->window()->height() - 1));
    QTest::mouseMove(widget, widget->rect().center());
    QApplication::processEvents();
}

// A press and one long move (which starts the drag), then the release, unless the drag's end
// took the widget away, as a drag's end may.
void dragOut(QWidget *widget, QPoint from)
{
    // Turns null by itself when the widget is deleted, which tells the release below where it can
    // still go.
    QPointer<QWidget> guard(widget);
    QWidget *window = widget->window();
    // Worked out before the press, because a deleted widget can no longer map its own coordinates.
    const QPoint end = widget->mapTo(window, from + QPoint(30, 0));
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    // 30 pixels is well past Qt's default drag distance of 10, so this single move is enough to
    // start the drag.
    QTest::mouseMove(widget, from + QPoint(30, 0));
    QApplication::processEvents();
    if (guard)
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
    else
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
    settle();
}

// Makes a model for every test. A test that needs other services sets its flags and calls
// makeModel() again, before it builds any view.
class TrayPagesTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        files = homeDir() + QStringLiteral("/Files");
        QDir().mkpath(files);
        makeModel();
    }

    // Creates the file in the test's Files folder and returns its URL. Calling it again with the
    // same name overwrites the file.
    QUrl file(const QString &name, const QByteArray &bytes = "x")
    {
        QFile f(files + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(f.fileName());
    }

    // File names in the tray's own order, so a comparison checks the order as well as the content.
    QStringList trayNames() const
    {
        QStringList out;
        for (const TrayItem &item : model->roots().tray().items())
            out.append(QFileInfo(item.path).fileName());
        return out;
    }

    // Separators become "-", so one list comparison covers both the entries and their grouping.
    static QStringList titles(const QList<MenuEntry> &entries)
    {
        QStringList out;
        for (const MenuEntry &e : entries)
            out.append(e.kind == MenuEntry::Kind::separator ? QStringLiteral("-") : e.title);
        return out;
    }

    // The Downloads list of `folder`, which holds notes.txt alone, in a window of its own: 0
    // when the file could not be made.
    DownloadsView *showDownloads(const QString &folder)
    {
        QDir().mkpath(folder);
        // The argument and the file are both in place before the store is made, so the store finds
        // this folder with its one file.
        setLaunchArguments({"-NotchDownloadsDir", folder});
        QFile setup(folder + "/notes.txt");
        if (!setup.open(QIODevice::WriteOnly))
            return nullptr;
        setup.close();
        downloads = std::make_unique<DownloadsStore>();
        downloadsHost = std::make_unique<QWidget>();
        // The host owns the view. The view also keeps the model's reveal service as a plain
        // pointer, so a test that wants another model has to make it before calling this.
        auto *view = new DownloadsView(*downloads, 2, urlOpener, model->services().fileReveal.get(), downloadsHost.get());
        (new QVBoxLayout(downloadsHost.get()))->addWidget(view);
        showAt(*downloadsHost, {520, 200});
        // Records the failure here, while the null return lets the caller's ASSERT stop the test
        // before it asks for a first row.
        EXPECT_EQ(view->rows().size(), 1);
        return view->rows().size() == 1 ? view : nullptr;
    }

    void TearDown() override
    {
        // The list goes before the model whose services it holds.
        downloadsHost.reset();
        // The view refers to this store, so it goes after the host that owns the view.
        downloads.reset();
        AppModelTest::TearDown();
    }

    QString files;
    std::unique_ptr<DownloadsStore> downloads;
    std::unique_ptr<QWidget> downloadsHost;
};

TEST_F(TrayPagesTest, TheTrayPageShowsTilesOrTheDropArea)
{
    TrayView view(*model);
    showAt(view, {760, 150});
    EXPECT_TRUE(child(&view, "emptyTray")->isVisible());
    EXPECT_FALSE(child(&view, "trayActions")->isVisible());

    model->roots().tray().add({file("a.pdf"), file("b.png")}, false);
    settle();
    EXPECT_FALSE(child(&view, "emptyTray")->isVisible());
    ASSERT_EQ(view.tiles().size(), 2);
    // A present file's tooltip is its full path; further down, a missing one's tooltip tells what
    // happened to it instead.
    EXPECT_EQ(view.tiles().first()->toolTip(), files + "/a.pdf");
    EXPECT_EQ(child(&view, "trayShare")->toolTip(), "Share or send to a phone") << "no AirDrop on this desktop";
    EXPECT_EQ(child<QLabel>(&view, "phoneMessage")->text(),
              "Pair a phone in KDE Connect to send files to it") << "no phone service in tests";

    // A missing file keeps its dimmed tile; the present count leaves it out.
    QFile::remove(files + "/b.png");
    // The file was deleted behind the tray's back, so the tray is told to look at the disk again.
    model->roots().tray().refresh();
    settle();
    ASSERT_EQ(view.tiles().size(), 2);
    EXPECT_TRUE(view.tiles().last()->isMissing());
    EXPECT_EQ(view.tiles().last()->toolTip(), "b.png was moved or deleted");
    // The arguments are the number of files present, whether a drag is over the card, and whether
    // a phone is paired. A count of 0 drops the offer to send the tray, and a drag over the card
    // wins over any count.
    EXPECT_EQ(TrayView::phoneMessage(3, false, true), "Drop files, or click to send the tray (3)");
    EXPECT_EQ(TrayView::phoneMessage(0, false, true), "Drop files here to send");
    EXPECT_EQ(TrayView::phoneMessage(2, true, true), "Drop to send");
}

TEST_F(TrayPagesTest, TilesRemoveOpenAndDragOut)
{
    model->roots().tray().add({file("report.pdf"), file("install.sh")}, false);
    TrayView view(*model);
    showAt(view, {760, 150});
    // Valid only while the file stays in the tray; the move below ends that.
    TrayTile *report = view.tiles().first();

    report->open();
    ASSERT_EQ(urlOpener->opened.size(), 1);
    EXPECT_EQ(urlOpener->opened.first().toLocalFile(), files + "/report.pdf");
    // This model has no reveal service, so the folder itself goes to the URL opener. With a
    // service, the script is revealed through that instead, as a later test checks.
    view.tiles().last()->open();
    EXPECT_EQ(urlOpener->opened.last().toLocalFile(), files) << "a script is shown in its folder, not run";

    // A copy out keeps the tile, a move takes it off without trashing the file.
    report->dragSource()->dragRunner = [](const QList<QUrl> &) { return Qt::CopyAction; };
    dragOut(report, {40, 40});
    EXPECT_EQ(trayNames(), (QStringList{"report.pdf", "install.sh"}));
    // The flag has to be read inside the runner, because it is down again by the time dragOut()
    // returns.
    bool flagDuringDrag = false;
    report->dragSource()->dragRunner = [&](const QList<QUrl> &) {
        flagDuringDrag = DragSourceDelegate::shared().isDragging();
        return Qt::MoveAction;
    };
    dragOut(report, {40, 40});
    settle();
    EXPECT_TRUE(flagDuringDrag);
    EXPECT_FALSE(DragSourceDelegate::shared().isDragging());
    EXPECT_EQ(trayNames(), QStringList{"install.sh"});
    EXPECT_TRUE(QFileInfo::exists(files + "/report.pdf"));

    // Fetched anew, since the tiles changed when the report left the tray.
    TrayTile *script = view.tiles().first();
    // The remove button appears only under the pointer, so it could not be clicked without this.
    hover(script);
    ASSERT_TRUE(child(script, "tileRemove")->isVisible());
    QTest::mouseClick(child<QWidget>(script, "tileRemove"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->roots().tray().items().isEmpty());
}

// "Show in Files" and a program's reveal from the tray: when no file manager could show the
// file, the notch says so.
TEST_F(TrayPagesTest, ARevealThatCameToNothingSaysSo)
{
    // Read when the model is made, so the model from SetUp() is replaced by one with a fake reveal
    // service.
    withFileReveal = true;
    makeModel();
    fileReveal->result = false;
    const QString folder = homeDir() + "/Downloads";
    DownloadsView *view = showDownloads(folder);
    ASSERT_TRUE(view);
    DownloadRow *row = view->rows().first();
    hover(row);
    ASSERT_TRUE(child(row, "downloadReveal")->isVisible());
    // Shows that the toast found after the click was caused by the click.
    EXPECT_FALSE(model->notices().toast().has_value());
    QTest::mouseClick(child<QWidget>(row, "downloadReveal"), Qt::LeftButton);
    ASSERT_EQ(fileReveal->revealed.size(), 1);
    EXPECT_EQ(fileReveal->revealed.first(), QStringList{folder + "/notes.txt"});
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, "Couldn't show it in Files");
    EXPECT_EQ(model->notices().toast()->tone, Notice::Tone::attention);

    // Both halves expect the same text. Without clearing it, the second check could pass on the
    // first toast.
    model->notices().setToast(std::nullopt);
    model->roots().tray().add({file("install.sh")}, false);
    TrayView tray(*model);
    showAt(tray, {760, 150});
    // Opening a script means revealing it, so the failing reveal service is reached from the tray
    // as well.
    tray.tiles().first()->open();
    EXPECT_EQ(fileReveal->revealed.last(), QStringList{files + "/install.sh"});
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, "Couldn't show it in Files");
}

// No file manager and no program answer: "Open Folder" and a click on a row say so on screen,
// as "Show in Files" does.
TEST_F(TrayPagesTest, AnOpenThatCameToNothingSaysSo)
{
    // The fake still records each URL but reports that nothing opened, so both the request and its
    // failure can be checked.
    urlOpener->result = false;
    const QString folder = homeDir() + "/Downloads";
    DownloadsView *view = showDownloads(folder);
    ASSERT_TRUE(view);

    QTest::mouseClick(child<QWidget>(view, "openFolder"), Qt::LeftButton);
    // The folder was asked for once, and the failure did not lead to a second try.
    ASSERT_EQ(urlOpener->opened.size(), 1);
    EXPECT_EQ(urlOpener->opened.last(), QUrl::fromLocalFile(folder));
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, "Couldn't show it in Files");
    EXPECT_EQ(model->notices().toast()->tone, Notice::Tone::attention);

    model->notices().setToast(std::nullopt);
    // A row opens the file itself, so its message names the file, while the folder button shares
    // the text of "Show in Files".
    QTest::mouseClick(view->rows().first(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    ASSERT_EQ(urlOpener->opened.size(), 2);
    EXPECT_EQ(urlOpener->opened.last(), QUrl::fromLocalFile(folder + "/notes.txt"));
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, "Couldn't open \u201cnotes.txt\u201d");

    // One that opens says nothing.
    model->notices().setToast(std::nullopt);
    // The toast was cleared just before, so an empty one after the click means that success adds
    // none.
    urlOpener->result = true;
    QTest::mouseClick(child<QWidget>(view, "openFolder"), Qt::LeftButton);
    EXPECT_FALSE(model->notices().toast().has_value());
}

// A fresh home has no Downloads yet: Zip All makes it and writes there.
TEST_F(TrayPagesTest, ZipAllMakesTheMissingDownloadsFolder)
{
    // A path here, which hides the fixture's store of the same name.
    const QString downloads = homeDir() + "/Downloads";
    QDir(downloads).removeRecursively();
    // If the folder were still there, the test would pass without proving that Zip All makes it.
    ASSERT_FALSE(QFileInfo::exists(downloads));
    model->roots().tray().add({file("one.pdf", "%PDF")}, false);
    TrayView view(*model);
    showAt(view, {760, 150});
    auto *actions = child<TrayActions>(&view, "trayActions");
    actions->zip(actions->presentUrls());
    // The zip is finished later, from the event loop. This keeps events running until the toast
    // appears or the wait times out.
    QTRY_VERIFY(model->notices().toast().has_value());
    // With a single file the archive takes that file's name: one.pdf gives one.zip.
    EXPECT_EQ(model->notices().toast()->text, "one.zip is in Downloads");
    EXPECT_TRUE(QFileInfo::exists(downloads + "/one.zip"));
    // The archive joins the tray behind its source, which stays.
    EXPECT_EQ(trayNames(), (QStringList{"one.pdf", "one.zip"}));
}

TEST_F(TrayPagesTest, TheMoreMenuAndItsTools)
{
    const QString out = homeDir() + "/Out";
    QDir().mkpath(out);
    // The model already exists at this point, so the argument counts only because the output
    // folder is looked up later than that.
    setLaunchArguments({"-NotchTrayOutput", out});
    model->roots().tray().add({file("one.pdf", "%PDF")}, false);
    TrayView view(*model);
    showAt(view, {760, 150});
    auto *actions = child<TrayActions>(&view, "trayActions");
    // A lone file gives plain "Zip" as the first entry.
    EXPECT_EQ(titles(actions->moreEntries()),
              (QStringList{"Zip", "-", "Copy All to Folder…", "Move All to Folder…", "-", "Clear Tray"}));

    actions->zip(actions->presentUrls());
    QTRY_VERIFY(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, "one.zip is in Out");
    EXPECT_EQ(trayNames(), (QStringList{"one.pdf", "one.zip"}));

    // A transfer with a failure says how many, and they stay.
    QStringList alerts;
    actions->chooseFolder = [&](bool) { return std::optional<QString>(homeDir() + "/no/such/folder"); };
    // Takes the place of the dialog and stores message and detail as two strings, so one alert
    // adds two to the list.
    actions->alert = [&](const QString &m, const QString &d) { alerts << m << d; };
    // True moves and false copies. The tray holds one.pdf and one.zip by now and the target folder
    // does not exist, so both fail and the alert counts 2.
    actions->transfer(true);
    EXPECT_EQ(alerts, (QStringList{"2 files couldn't be moved.", "They are still in the tray."}));
    actions->chooseFolder = [](bool) { return std::nullopt; };
    actions->transfer(false);
    // Still the two strings of the earlier alert, so cancelling raised none of its own.
    EXPECT_EQ(alerts.size(), 2) << "a cancelled choice does nothing";

    // Drag all as a move empties the tray of what was dragged.
    actions->dragAllSource()->dragRunner = [](const QList<QUrl> &) { return Qt::MoveAction; };
    // The failed transfer left both files in the tray, so there is something to drag.
    dragOut(child(&view, "dragAll"), {50, 40});
    settle();
    EXPECT_TRUE(model->roots().tray().items().isEmpty());
}

TEST_F(TrayPagesTest, TheHomeCardShowsThePillAndTheTiles)
{
    HomeBlockView block(HomeBlock::tray, *model, {});
    // The cast also checks the kind of card: the block has to build the tray's own card, not just
    // any widget.
    auto *card = qobject_cast<TrayMiniCard *>(block.card());
    ASSERT_NE(card, nullptr);
    showAt(block, {320, 200});
    EXPECT_TRUE(child(card, "trayMiniEmpty")->isVisible());
    EXPECT_FALSE(child(card, "dragAllPill")->isVisible());

    model->roots().tray().add({file("a.txt"), file("b.txt"), file("c.txt")}, false);
    settle();
    EXPECT_TRUE(child(card, "dragAllPill")->isVisible());
    // The text is checked on the static function, apart from the card, so the 3 is given here and
    // not read from the tray.
    EXPECT_EQ(TrayMiniCard::pillText(3), "Drag all 3");
    EXPECT_EQ(card->tiles().size(), 3);

    // As on the tray page, the action the drop ends in decides: a copy leaves all three, a move
    // would take them off.
    card->dragAllSource()->dragRunner = [](const QList<QUrl> &) { return Qt::CopyAction; };
    dragOut(child(card, "dragAllPill"), {20, 10});
    EXPECT_EQ(model->roots().tray().items().size(), 3) << "a copy keeps the tray";
}

TEST_F(TrayPagesTest, DownloadsInBothForms)
{
    const QString folder = homeDir() + "/Downloads";
    QDir().mkpath(folder);
    setLaunchArguments({"-NotchDownloadsDir", folder});
    // Shared by both passes and by the last view below, and declared before their hosts so that it
    // outlives the views using it.
    DownloadsStore downloads;
    // The order matters: the full form starts empty and creates the two files, and the home form
    // then opens on a store that already has them.
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home);
        QWidget host;
        if (home)
            host.setProperty(HomeBlockKey, true);
        // The host carries the home mark before the view is made, so the view can find it while it
        // is being built.
        auto *view = new DownloadsView(downloads, home ? 1 : 2, urlOpener, nullptr, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(view);
        showAt(host, {520, 200});
        EXPECT_EQ(child<QLabel>(view, "downloadsTitle")->text(), home ? "Downloads" : "Newest first");
        if (!home) {
            EXPECT_TRUE(child(view, "downloadsEmpty")->isVisible());
            QFile f(folder + "/a-rather-long-name-for-a-download-file-2025.pdf");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            QFile g(folder + "/setup.AppImage");
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.close();
            // Takes in both files at once, so the open view has to go from its empty message to
            // two rows without being rebuilt.
            downloads.rescan();
            settle();
        }
        ASSERT_EQ(view->rows().size(), 2);
        EXPECT_FALSE(child(view, "downloadsEmpty")->isVisible());
    }

    QWidget host;
    auto *view = new DownloadsView(downloads, 2, urlOpener, nullptr, &host);
    (new QVBoxLayout(&host))->addWidget(view);
    showAt(host, {520, 200});
    // Each row is clicked and then hovered: the click tests opening, the hover swaps the age for
    // the reveal button.
    for (DownloadRow *row : view->rows()) {
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        hover(row);
        EXPECT_FALSE(child(row, "downloadAge")->isVisible());
        EXPECT_TRUE(child(row, "downloadReveal")->isVisible());
    }
    QStringList opened;
    // Only names are compared, not the number of calls, so a folder opened in place of the program
    // does not upset the checks.
    for (const QUrl &url : urlOpener->opened)
        opened.append(QFileInfo(url.toLocalFile()).fileName());
    EXPECT_TRUE(opened.contains("a-rather-long-name-for-a-download-file-2025.pdf"));
    EXPECT_FALSE(opened.contains("setup.AppImage")) << "a program is revealed, never opened";
    // The two files are made moments apart, so the check suits either as the first row: a
    // shortened name has to keep its .pdf, and a name that fits is shown whole.
    const auto *name = child<ElidedLabel>(view->rows().first(), "downloadName");
    EXPECT_TRUE(name->shownText().endsWith(".pdf") || name->shownText() == name->text());
}

TEST_F(TrayPagesTest, DropsLandInTheTrayOrTheNote)
{
    QWidget panel;
    // Declared after its parent, so it is destroyed first and the panel does not try to delete an
    // object on the stack.
    NotchDropTarget target(*model, &panel);
    QMimeData files;
    files.setUrls({file("dropped.pdf")});
    EXPECT_TRUE(target.perform(files));
    EXPECT_EQ(trayNames(), QStringList{"dropped.pdf"});
    // A drop also switches the page to where its content went: files show the tray, text shows
    // home.
    EXPECT_EQ(model->interfaceState().tab(), NotchTab::tray);

    QMimeData picture;
    // Picture data with no file behind it, as when an image is dragged from a program. The bytes
    // are not a complete picture, so the .png suffix below has to come from the type.
    picture.setData("image/png", QByteArray("\x89PNG data"));
    EXPECT_TRUE(target.perform(picture));
    ASSERT_EQ(model->roots().tray().items().size(), 2);
    // Taken as a copy of the entry, so later changes to the tray cannot affect it.
    const TrayItem copy = model->roots().tray().items().last();
    // With no original on disk, the tray has to keep the data in a file of its own.
    EXPECT_TRUE(copy.isOwnedCopy);
    EXPECT_EQ(QFileInfo(copy.path).fileName(), "Dropped File.png");
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tolvane-drop-*"}).isEmpty()) << "the temporary file is gone";

    QMimeData text;
    text.setText("  remember the milk \n");
    EXPECT_TRUE(target.perform(text));
    // The spaces around the text and the line break at its end are trimmed before it reaches the
    // note.
    EXPECT_EQ(model->currentSpace()->note().text(), "remember the milk");
    EXPECT_EQ(model->interfaceState().tab(), NotchTab::home);

    // The flag is shared by the whole process. It has to be lowered again below, or later drops
    // would be refused as the tray's own.
    DragSourceDelegate::shared().setDragging(true);
    EXPECT_FALSE(target.perform(files)) << "the tray's own drag never lands";
    DragSourceDelegate::shared().setDragging(false);
}

// Writes each sent file down as "id:name" and always reports success, so a test can check both the
// phone chosen and the order of the files.
class FakePhones final : public PhoneShare
{
public:
    QList<Phone> phones() override { return paired; }
    bool send(const QString &id, const QList<QUrl> &files) override
    {
        for (const QUrl &f : files)
            sent.append(id + ':' + QFileInfo(f.toLocalFile()).fileName());
        return true;
    }
    QList<Phone> paired;
    QStringList sent;
};

TEST_F(TrayPagesTest, ThePhoneCardSendsDroppedFilesAndTheTray)
{
    auto phones = std::make_unique<FakePhones>();
    // Taken before the pointer is moved away. The service then owns the fake, and this stays
    // usable while the model keeps it.
    FakePhones *fake = phones.get();
    fake->paired = {{"p1", "Pixel"}};
    // Put in place before the view is made, so the card's first message already knows of the
    // phone.
    model->services().phoneShare = std::move(phones);
    model->roots().tray().add({file("in-tray.pdf")}, false);
    TrayView view(*model);
    showAt(view, {760, 150});
    QWidget *card = child(&view, "phoneCard");
    EXPECT_EQ(child<QLabel>(&view, "phoneMessage")->text(), "Drop files, or click to send the tray (1)");

    QMimeData mime;
    mime.setUrls({file("a.png"), file("b.pdf")});
    // Sent straight to the card, because a real drag would need the desktop's help. The mime data
    // stays with the test and has to outlive both events.
    QDragEnterEvent enter(card->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(child<QLabel>(&view, "phoneMessage")->text(), "Drop to send");
    QDropEvent drop(QPointF(card->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &drop);
    // Sent in the order of the dropped list, each with the phone's id in front.
    EXPECT_EQ(fake->sent, (QStringList{"p1:a.png", "p1:b.pdf"}));
    EXPECT_EQ(model->roots().tray().items().size(), 1) << "dropped files are sent, not kept";

    // Plain text is no file to send, so the card has to refuse it as it enters.
    QMimeData text;
    text.setText("just words");
    QDragEnterEvent words(card->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &words);
    EXPECT_FALSE(words.isAccepted());

    // Without a drop, the tray's own files are what goes out: the one added at the start.
    view.sendToPhone();
    EXPECT_EQ(fake->sent.last(), "p1:in-tray.pdf");
    // The phone goes away while the view is open, so the second call has to notice and say so.
    fake->paired.clear();
    view.sendToPhone();
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, "No phone is paired in KDE Connect");
}

TEST_F(TrayPagesTest, TabsAndHomeBlocksHaveTheirPages)
{
    // The first pair spells out its type so that the second can be given in plain braces.
    for (const auto &[tab, name] : {std::pair{NotchTab::tray, "trayView"}, {NotchTab::downloads, "downloadsView"}}) {
        EXPECT_TRUE(hasTabPage(tab));
        // Made without a parent, so the test owns the page and deletes it before the next one.
        std::unique_ptr<QWidget> page(makeTabPage(tab, *model));
        EXPECT_EQ(page->objectName(), QString::fromLatin1(name));
    }
    for (const HomeBlock block : {HomeBlock::tray, HomeBlock::downloads}) {
        // Both are checked because they could disagree: the lookup may promise a card that the
        // block then fails to build.
        EXPECT_TRUE(hasHomeCard(block));
        HomeBlockView view(block, *model, {});
        EXPECT_NE(view.card(), nullptr);
    }
}

} // namespace

// A long name takes two lines at most under its tile: the first as it wraps, the last shortened
// in its middle with one ellipsis, so the extension stays.
TEST_F(TrayPagesTest, ALongNameIsShortenedInItsMiddleAndKeepsItsExtension)
{
    const QFont font = Theme::font(11);
    // Each case gives a name, the number of lines expected and what the last line has to end with.
    // "notes.txt" fits on one line, so its ending is the whole name. "two short words.png" breaks
    // between words, which puts "words.png" on the second line. For ".tar.gz" only the last part
    // is asked for.
    const struct
    {
        const char *name;
        int lines;
        const char *ending;
    } cases[] = {
        {"Quarterly-report-final-version.pdf", 2, ".pdf"},
        {"Quarterly report of the whole team, final version 3.xlsx", 2, ".xlsx"},
        {"ThisIsOneVeryLongFileNameWithoutAnyBreaksAtAll.tar.gz", 2, ".gz"},
        {"Budget-for-the-coming-year-draft.numbers", 2, ".numbers"},
        {"notes.txt", 1, "notes.txt"},
        {"two short words.png", 2, "words.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // At most two lines of 80 pixels each, with the cut made inside the last one.
        const QStringList lines = clampedLines(name, font, 80, 2, LineCut::inTheMiddle);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(lines.last().endsWith(QString::fromUtf8(c.ending))) << lines.last().toStdString();
        // Joined first, so an ellipsis on each line would count as two and fail.
        EXPECT_LE(lines.join(QString()).count(QChar(0x2026)), 1) << "one ellipsis at most";
        // Measured with the same font as the wrapping. The ellipsis counts towards the 80 pixels
        // too.
        for (const QString &line : lines)
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 80.0) << line.toStdString();
        // The first line has to be an untouched start of the name, which leaves the second as the
        // only place for a cut.
        EXPECT_TRUE(name.startsWith(lines.first())) << "the start stays";
    }

    // The same kind of names in real tiles, short and long side by side.
    model->roots().tray().add({file("Quarterly-report-final-version.pdf"), file("notes.txt"),
                               file("Quarterly report of the whole team, final version 3.xlsx")},
                              false);
    TrayView view(*model);
    showAt(view, {760, 150});
    ASSERT_EQ(view.tiles().size(), 3);
    // A picture for looking at by eye, written only when the variable names a folder. In a normal
    // run the test ends with the tile count.
    if (const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/tray-tile-names.png"));
}
