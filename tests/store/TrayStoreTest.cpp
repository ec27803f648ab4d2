/*
 * Runs TrayStore against real files: those of the person lie under the home folder, while
 * tray.json and the copies in "Tray Files" lie in the data folder. Tests put files on the tray,
 * then rename, remove, trash or transfer them and check both the list and what is left on disk.
 * Two things are kept apart throughout: whether an item is on the tray, and whether its file may
 * be touched. The free-name helper that picks names such as "photo 2.jpg" is tested on its own at
 * the end.
 */
#include "store/TrayStore.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

class TrayStoreTest : public DataFolderTest
{
protected:
    // A file of the person's, outside the data folder.
    QString personFile(const QString &name, const QByteArray &bytes = "content") const
    {
        const QString file = homeDir() + QStringLiteral("/files/") + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns
        // one; a failed open is reported here and the path is still returned. The file is closed
        // when f goes out of scope, so the caller finds the content on disk.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }

    static QUrl url(const QString &file) { return QUrl::fromLocalFile(file); }

    // The place where the desktop's home trash keeps its files, seen from the test's own home
    // folder.
    QString trashed(const QString &name) const { return homeDir() + QStringLiteral("/.local/share/Trash/files/") + name; }
};

TEST_F(TrayStoreTest, FileFormIsSortedWithTheBookmarkAsBase64)
{
    const QString file = personFile(QStringLiteral("report.pdf"));
    TrayStore store(SaveContext::command(), dataDir());
    store.add({url(file)}, false);
    store.flush();
    ASSERT_EQ(store.items().size(), 1);
    const TrayItem item = store.items().first();
    ASSERT_TRUE(item.bookmark.has_value());

    // The id and the bookmark differ from run to run, so they are taken from the item; the key
    // order, the indent and the closing newline are fixed.
    const QByteArray expected = "[\n"
                                "    {\n"
                                "        \"addedAt\": \"2025-03-04T09:15:00Z\",\n"
                                "        \"bookmark\": \"" + item.bookmark->toBase64() + "\",\n"
                                "        \"id\": \"" + uuidText(item.id).toLatin1() + "\",\n"
                                "        \"isOwnedCopy\": false,\n"
                                "        \"path\": \"" + file.toUtf8() + "\"\n"
                                "    }\n"
                                "]\n";
    EXPECT_EQ(readFile(QStringLiteral("tray.json")), expected);

    // Without a bookmark the key is absent; and the file reads back as written.
    TrayStore again(SaveContext::command(), dataDir());
    EXPECT_EQ(again.items(), store.items());
    // The file is deleted first, so the repeated add has to be recognised as a duplicate although
    // nothing exists at its path any more.
    QFile::remove(file);
    again.add({url(file)}, false); // already on the tray
    again.add({url(personFile(QStringLiteral("other.txt")))}, true);
    ASSERT_EQ(again.items().size(), 2);
    QList<TrayItem> items = again.items();
    items[1].bookmark.reset();
    EXPECT_FALSE(toJson(items[1]).contains(QStringLiteral("bookmark")));
}

TEST_F(TrayStoreTest, AddKeepsOneItemPerStandardisedPathAndAlwaysSchedulesASave)
{
    const QString file = personFile(QStringLiteral("a.txt"));
    TrayStore store(SaveContext::command(), dataDir());
    QSignalSpy changes(&store, &TrayStore::itemsChanged);
    // The folder "sub" is never created, so the dots have to be resolved in the text of the path.
    // The result is /files/a.txt under the home folder, the same as the plain path.
    const QString roundabout = homeDir() + QStringLiteral("/files/./sub/../a.txt");
    store.add({url(file), url(roundabout)}, false);
    EXPECT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().first().path, file);
    store.flush();

    store.add({url(roundabout)}, false);
    EXPECT_EQ(store.items().size(), 1);
    // The one signal is from the first add. Adding a path already on the tray changes nothing to
    // show, yet a save is scheduled all the same.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(store.hasPendingSave());
}

TEST_F(TrayStoreTest, RefreshFollowsRenamesAndTracksMissingFiles)
{
    const QString file = personFile(QStringLiteral("draft.txt"));
    const QString gone = personFile(QStringLiteral("gone.txt"));
    TrayStore store(SaveContext::command(), dataDir());
    store.add({url(file), url(gone)}, false);
    store.flush();
    const QUuid draftId = store.items()[0].id;
    const QUuid goneId = store.items()[1].id;

    const QString renamed = homeDir() + QStringLiteral("/files/final.txt");
    ASSERT_TRUE(QFile::rename(file, renamed));
    const QString away = homeDir() + QStringLiteral("/away.txt"); // out of its folder: not found
    // A rename within the folder is followed, but a file moved to another folder is not searched
    // for and its item becomes missing.
    ASSERT_TRUE(QFile::rename(gone, away));
    store.refresh();
    EXPECT_EQ(store.items()[0].id, draftId); // keeps its place
    EXPECT_EQ(store.items()[0].path, renamed);
    EXPECT_EQ(store.missing(), QSet<QUuid>{goneId});
    EXPECT_EQ(store.presentItems().size(), 1);
    // The new path of the renamed file is part of tray.json, so following it needs a save.
    EXPECT_TRUE(store.hasPendingSave());
    store.flush();
    EXPECT_TRUE(readFile(QStringLiteral("tray.json")).contains("final.txt"));
    EXPECT_TRUE(readFile(QStringLiteral("tray.json")).contains("gone.txt")); // missing items stay in the file

    ASSERT_TRUE(QFile::rename(away, gone));
    store.refresh();
    EXPECT_TRUE(store.missing().isEmpty());
    // Being missing is not written to the file, so a file that comes back clears the mark without
    // a save.
    EXPECT_FALSE(store.hasPendingSave());
}

TEST_F(TrayStoreTest, BookmarksFromElsewhereFallBackToThePath)
{
    const QString file = personFile(QStringLiteral("mac.txt"));
    // The first item has a bookmark that leads to no file here, so its path is used instead; the
    // second has no bookmark and a path that does not exist.
    writeFile(QStringLiteral("tray.json"),
              "[{\"addedAt\":\"2025-03-01T10:00:00Z\",\"bookmark\":\"Ym9vaw==\",\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\","
              "\"isOwnedCopy\":false,\"path\":\"" + file.toUtf8() + "\"},"
              "{\"addedAt\":\"2025-03-01T10:00:00Z\",\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42\","
              "\"isOwnedCopy\":false,\"path\":\"/nowhere/at/all.txt\"}]");
    TrayStore store(SaveContext::command(), dataDir());
    ASSERT_EQ(store.items().size(), 2);
    EXPECT_EQ(store.items()[0].path, file);
    // The foreign bytes are kept as they were read, even though they are of no use here.
    EXPECT_EQ(store.items()[0].bookmark, QByteArray("book"));
    EXPECT_EQ(store.missing(), QSet<QUuid>{store.items()[1].id});
    // Opening the store already finds out what is missing, with no refresh() and without touching
    // the file.
    EXPECT_FALSE(store.hasPendingSave());
}

TEST_F(TrayStoreTest, TrashTakesOnlyOwnedCopiesThatReallyLieInTrayFiles)
{
    const QString mine = personFile(QStringLiteral("mine.txt"));
    const QString precious = personFile(QStringLiteral("precious.txt"));
    TrayStore store(SaveContext::command(), dataDir());
    const auto copy = store.keepCopy(url(personFile(QStringLiteral("dropped.txt"))), QStringLiteral("dropped.txt"));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->toLocalFile(), path(QStringLiteral("Tray Files/dropped.txt")));

    // A link inside "Tray Files" to a file of the person's, and an owned-copy flag on a path that
    // only looks as if it were inside: neither may be trashed.
    ASSERT_TRUE(QFile::link(precious, path(QStringLiteral("Tray Files/link.txt"))));
    QDir().mkpath(path(QStringLiteral("Tray Files Old")));
    const QString lookalike = path(QStringLiteral("Tray Files Old/look.txt"));
    QFile(personFile(QStringLiteral("x"))).copy(lookalike);

    // All three are added as owned copies, so the flag alone cannot decide: only dropped.txt is a
    // real file inside "Tray Files".
    store.add({*copy, url(path(QStringLiteral("Tray Files/link.txt"))), url(lookalike)}, true);
    store.add({url(mine)}, false);
    ASSERT_EQ(store.items().size(), 4);

    // The four items leave the tray together, but only dropped.txt goes to the trash. The link,
    // its target, the file in the similarly named folder and the one added without the flag stay
    // on disk.
    store.clear();
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(exists(QStringLiteral("Tray Files/dropped.txt")));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("dropped.txt"))));
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Tray Files/link.txt"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(lookalike));
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(store.hasPendingSave());
}

TEST_F(TrayStoreTest, AHandEditedPathWithDotsCannotReachOutOfTrayFiles)
{
    const QString precious = personFile(QStringLiteral("precious.txt"));
    // The folder has to exist, or the file system could not follow the dots through it and the
    // path would lead nowhere.
    QDir().mkpath(path(QStringLiteral("Tray Files")));
    // The text begins with the "Tray Files" folder, but two steps up leave the data folder, so
    // comparing the beginning of the path is not enough.
    const QString sneaky = path(QStringLiteral("Tray Files/")) + QStringLiteral("../../files/precious.txt");
    writeFile(QStringLiteral("tray.json"),
              "[{\"addedAt\":\"2025-03-01T10:00:00Z\",\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\","
              "\"isOwnedCopy\":true,\"path\":\"" + sneaky.toUtf8() + "\"}]");
    TrayStore store(SaveContext::command(), dataDir());
    ASSERT_EQ(store.items().size(), 1);
    store.remove({store.items().first().id}, true);
    EXPECT_TRUE(QFileInfo::exists(precious));
}

TEST_F(TrayStoreTest, KeepCopyPicksAFreeNameAndLogsFailures)
{
    TrayStore store(SaveContext::command(), dataDir());
    const QString source = personFile(QStringLiteral("photo.jpg"), "jpeg");
    const auto first = store.keepCopy(url(source), QStringLiteral("photo.jpg"));
    const auto second = store.keepCopy(url(source), QStringLiteral("photo.jpg"));
    ASSERT_TRUE(first && second);
    // The first copy took "photo.jpg", so the second gets the number before its extension.
    EXPECT_EQ(second->toLocalFile(), path(QStringLiteral("Tray Files/photo 2.jpg")));
    EXPECT_EQ(readFile(QStringLiteral("Tray Files/photo 2.jpg")), QByteArray("jpeg"));
    EXPECT_TRUE(store.items().isEmpty()); // the caller adds the copy

    // A name cannot lead the copy out of the folder.
    const auto escaped = store.keepCopy(url(source), QStringLiteral("../../escape.jpg"));
    ASSERT_TRUE(escaped.has_value());
    EXPECT_EQ(escaped->toLocalFile(), path(QStringLiteral("Tray Files/escape.jpg")));

    // A source that does not exist gives no URL and one log line.
    EXPECT_FALSE(store.keepCopy(url(homeDir() + QStringLiteral("/absent.txt")), QStringLiteral("absent.txt")));
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines.first().startsWith(QStringLiteral("Ombrel: could not keep dropped file: "))) << logLines.first().toStdString();
}

TEST_F(TrayStoreTest, TransferMovesOrCopiesUnderFreeNamesAndCountsFailures)
{
    const QString a = personFile(QStringLiteral("a.txt"), "A");
    const QString b = personFile(QStringLiteral("b.txt"), "B");
    const QString destination = homeDir() + QStringLiteral("/dest");
    QDir().mkpath(destination);
    // Takes the name a.txt in advance, so the copy has to become "a 2.txt" and the later move "a
    // 3.txt".
    QFile(personFile(QStringLiteral("seed"), "old")).copy(destination + QStringLiteral("/a.txt"));

    TrayStore store(SaveContext::command(), dataDir());
    store.add({url(a), url(b)}, false);
    // The result counts failures, so 0 means both files were copied. Copying keeps the items on
    // the tray.
    EXPECT_EQ(store.transfer(url(destination), false), 0);
    EXPECT_EQ(store.items().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/a 2.txt")));

    QFile::remove(b);
    store.refresh(); // b is missing now, a moves
    // A missing item is passed over and not counted as a failure; a moved one leaves the tray.
    EXPECT_EQ(store.transfer(url(destination), true), 0);
    EXPECT_EQ(store.items().size(), 1); // the missing item stays
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/a 3.txt")));
    EXPECT_FALSE(QFileInfo::exists(a));

    // A vanished file counts as one failure, with its log line.
    const QString c = personFile(QStringLiteral("c.txt"));
    store.add({url(c)}, false);
    // Deleted without a refresh(), so the store still takes the file as present and the transfer
    // really tries it. That gives a failure, unlike b, which is known to be missing.
    QFile::remove(c);
    logLines.clear();
    EXPECT_EQ(store.transfer(url(destination), true), 1);
    EXPECT_EQ(store.items().size(), 2); // a failed move keeps its item
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines.first().startsWith(QStringLiteral("Ombrel: could not transfer c.txt: ")));
}

TEST_F(TrayStoreTest, ReloadIgnoresOwnBytesAndUndecodableBytes)
{
    TrayStore store(SaveContext::command(), dataDir());
    store.add({url(personFile(QStringLiteral("a.txt")))}, false);
    store.flush();
    QSignalSpy changes(&store, &TrayStore::itemsChanged);
    store.reload();
    EXPECT_EQ(changes.count(), 0);

    // An id that is a number cannot be decoded, so the items in memory stay and no signal is sent.
    writeFile(QStringLiteral("tray.json"), "[{\"id\": 3}]");
    store.reload();
    EXPECT_EQ(store.items().size(), 1);
    EXPECT_EQ(changes.count(), 0);

    // An empty list is valid. a.txt was saved before, so its absence from the file counts as
    // removed, and only the new b.txt remains.
    writeFile(QStringLiteral("tray.json"), "[]");
    store.add({url(personFile(QStringLiteral("b.txt")))}, false);
    store.reload(); // the add came after the other write: it stands on top of the file
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_TRUE(store.items().first().path.endsWith(QStringLiteral("b.txt")));
}

TEST(UniqueFileURL, PicksTheFirstFreeName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case { const char *name; QStringList existing; const char *answer; };
    // The number goes before the last extension only, hence "archive.tar 2.gz". A leading dot does
    // not start an extension, so ".notes" becomes ".notes 2". Only the last part of a path is
    // used, and ".." becomes "Untitled".
    const Case cases[] = {
        {"photo.jpg", {}, "photo.jpg"},
        {"photo.jpg", {"photo.jpg", "photo 2.jpg"}, "photo 3.jpg"},
        {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar 2.gz"},
        {".notes", {".notes"}, ".notes 2"},
        {"README", {"README"}, "README 2"},
        {"README", {"README", "README 2", "README 3"}, "README 4"},
        {"a/b/c.txt", {}, "c.txt"},
        {"..", {}, "Untitled"},
    };
    for (const Case &c : cases) {
        // removeRecursively() deletes the folder itself too, so it is made again before each case.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        for (const QString &name : c.existing)
            QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
        const QUrl answer = uniqueFileURL(QUrl::fromLocalFile(folder.path()), QString::fromUtf8(c.name));
        EXPECT_EQ(answer, QUrl::fromLocalFile(folder.filePath(QString::fromUtf8(c.answer)))) << c.name;
        // Hidden files have to be listed, or the existing ".notes" would not be counted.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.existing.size()); // creates nothing
    }
}

} // namespace
