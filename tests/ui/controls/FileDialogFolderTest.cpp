/*
 * Checks which folder the file dialogs open in: home at first, then the folder of the last file
 * chosen, and home again once that folder is gone. The dialogs and menus run their own event loops
 * inside the call under test, so each answer is queued on a zero timer before that call. The
 * fixture keeps the working folder apart from home, so that the two can't be confused, and clears
 * the remembered folder before and after each test.
 */
#include "ui/controls/FileDialogFolder.h"

#include "app/AppModel.h"
#include "tools/meetings/CalendarStore.h"
#include "ui/assistant/OmbrelAttachButton.h"
#include "ui/tools/meetings/MeetingsView.h"

#include "AppModelFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// Answers the next file dialog from inside its own loop, as the person would: notes the folder
// it opened in, then chooses `choice` or cancels.
void answerFileDialog(QString *openedIn, const std::optional<QString> &choice, int tries = 2000)
{
    // The capture copies `choice`, which the caller may pass as a temporary, but only the pointer
    // `openedIn`, so that string has to live until the dialog is answered.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // With no dialog up yet, it tries again on a later pass of the event loop; after 2000
            // retries it gives up and leaves `openedIn` as it was.
            if (tries > 0)
                answerFileDialog(openedIn, choice, tries - 1);
            return;
        }
        *openedIn = dialog->directory().absolutePath();
        if (!choice) {
            dialog->reject();
            return;
        }
        dialog->selectFile(*choice);
        static_cast<QDialog *>(dialog)->accept(); // public in QDialog; the dialog's own check runs
    });
}

// Picks `title` in the menu that shows next.
void chooseInNextMenu(const QString &title)
{
    // Looks only once, so the menu has to be up when its event loop first runs timers.
    QTimer::singleShot(0, [title] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == title) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Without the title the menu is closed, as its loop would otherwise keep the test waiting.
        menu->close();
    });
}

class FileDialogFolderTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        forgetFileDialogFolderForTesting();
        // The process works somewhere that means nothing to the person.
        workingFolder = QDir::currentPath();
        elsewhere = homeDir() + QStringLiteral("/build/tests");
        QDir().mkpath(elsewhere);
        QDir::setCurrent(elsewhere);
        docs = QDir(homeDir()).absoluteFilePath(QStringLiteral("Documents"));
        QDir().mkpath(docs);
        makeModel();
    }
    void TearDown() override
    {
        // Leaves the folder under the test's home before the base class tears down.
        QDir::setCurrent(workingFolder);
        forgetFileDialogFolderForTesting();
        AppModelTest::TearDown();
    }

    // Puts a file in Documents and returns its path; the file is closed, and so flushed, when `f`
    // goes out of scope.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString file = docs + QLatin1Char('/') + name;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }

    // In the same form as the dialog's absolutePath(), so that the two compare as strings.
    QString home() const { return QDir(homeDir()).absolutePath(); }

    QString workingFolder;
    QString elsewhere;
    QString docs;
};

TEST_F(FileDialogFolderTest, TheAssistantsAttachmentsOpenAtHomeThenWhereTheLastFileWas)
{
    const QString report = write(QStringLiteral("report.pdf"), "%PDF-1.4");
    QString openedIn;
    answerFileDialog(&openedIn, report);
    EXPECT_EQ(pickFiles(model->chat()), QStringList{report});
    EXPECT_EQ(openedIn, home()) << "not the working folder " << elsewhere.toStdString();

    // Cancelling returns no files, yet the dialog still opens where the report was.
    answerFileDialog(&openedIn, std::nullopt);
    EXPECT_TRUE(pickFiles(model->chat()).isEmpty());
    EXPECT_EQ(openedIn, docs) << "the folder of the last file chosen";

    // A folder that went away since: home again.
    QDir(docs).removeRecursively();
    answerFileDialog(&openedIn, std::nullopt);
    pickFiles(model->chat());
    EXPECT_EQ(openedIn, home());
}

TEST_F(FileDialogFolderTest, ConnectCalendarOpensAtHomeThenWhereTheLastCalendarWas)
{
    const QString calendar = write(QStringLiteral("work.ics"), "BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n");
    QWidget button;
    button.resize(120, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QString openedIn;
    // Both answers are queued before the call: the first picks from the menu, the second waits for
    // the dialog. An open menu is a popup and no modal widget, so the second just keeps retrying
    // until the dialog shows.
    chooseInNextMenu(QStringLiteral("Calendar File…"));
    answerFileDialog(&openedIn, calendar);
    pickCalendar(model->calendar(), &button);
    EXPECT_EQ(openedIn, home()) << "not the working folder " << elsewhere.toStdString();
    EXPECT_TRUE(CalendarStore::sources().contains(calendar));

    // Cleared so that the earlier value can't stand in for a dialog that never opened.
    openedIn.clear();
    chooseInNextMenu(QStringLiteral("Folder of Calendars…"));
    answerFileDialog(&openedIn, std::nullopt);
    pickCalendar(model->calendar(), &button);
    EXPECT_EQ(openedIn, docs) << "the folder of the calendar connected before";
}

} // namespace
