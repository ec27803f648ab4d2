/*
 * Runs record lists through the JSON load and save functions and through StoredList, then checks
 * the exact bytes, file names and log lines that result. Sample, with its toJson and fromJson, is
 * the record the list templates work on. A typical test puts bytes in the data folder, builds or
 * reloads a list, commits a change, and lets the save run through clock.advance or flush. The
 * fixture's clock moves only by hand here, so a delayed save falls at a known moment. Messages
 * gather in logLines, and counting them shows that a problem is not reported twice.
 */
#include "store/DataFiles.h"
#include "store/StoredList.h"

#include "BlockedPaths.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// A minimal record with three required fields and one optional one, so both kinds of field pass
// through the encoder and the reader.
struct Sample
{
    QUuid id;
    QString title;
    QDateTime at;
    std::optional<QDateTime> doneAt;
    // Memberwise comparison lets whole lists be compared after a round trip. Dates must therefore
    // be whole seconds, or the reloaded record would differ from the one saved.
    friend bool operator==(const Sample &, const Sample &) = default;
};

// The order of the initialisers does not reach the file: QJsonObject keeps its keys sorted, so
// "at" is written before "id" and "title".
QJsonObject toJson(const Sample &s)
{
    QJsonObject o{{"id", uuidText(s.id)}, {"title", s.title}, {"at", isoDateText(s.at)}};
    // An empty optional leaves no key at all, rather than a null.
    putOptional(o, "doneAt", s.doneAt);
    return o;
}

// Fields are read one after another and the outcome is asked for once, at the end. A missing
// required field makes the record fail, while a missing "doneAt" does not.
bool fromJson(const QJsonValue &v, Sample &s, QString &error)
{
    JsonReader r(v, error);
    r.required("id", s.id);
    r.required("title", s.title);
    r.required("at", s.at);
    r.optional("doneAt", s.doneAt);
    return r.ok();
}

// Has no milliseconds, because the text form drops them and a record holding them would not
// compare equal after loading.
const QDateTime kAt(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);

class JsonConventionTest : public DataFolderTest
{
};

TEST_F(JsonConventionTest, DatesAreStrictWholeSecondUtc)
{
    struct Case { const char *text; bool valid; };
    // One accepted form, then one departure at a time: a fraction, no time, an offset instead of
    // Z, a day February does not have, and bare digits.
    const Case cases[] = {
        {"2025-03-04T09:15:00Z", true},
        {"2025-03-04T09:15:00.5Z", false},
        {"2025-03-04", false},
        {"2025-03-04T09:15:00+01:00", false},
        {"2025-02-30T09:15:00Z", false},
        {"1741079700", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseIsoDate(QString::fromLatin1(c.text)).has_value(), c.valid) << c.text;
    // The fraction is cut off, not rounded: 09:15:00.700 is written as 09:15:00, although rounding
    // would give 09:15:01.
    EXPECT_EQ(isoDateText(kAt.addMSecs(700)), QStringLiteral("2025-03-04T09:15:00Z"));
    EXPECT_EQ(*parseIsoDate(QStringLiteral("2025-03-04T09:15:00Z")), kAt);
}

TEST_F(JsonConventionTest, RecordsHaveSortedKeysStableBytesAndNoEmptyOptionals)
{
    // The id is fixed so that the file can be compared byte for byte. It goes in lower case with
    // braces and must come out in upper case without them.
    const Sample s{QUuid::fromString(QStringLiteral("{0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b41}")), QStringLiteral("Milk"), kAt, {}};
    const QByteArray first = *saveJSONArray(QList<Sample>{s}, QStringLiteral("s.json"), dataDir());
    const QByteArray second = *saveJSONArray(QList<Sample>{s}, QStringLiteral("s.json"), dataDir());
    EXPECT_EQ(first, second);
    // Four spaces for each level, keys in sorted order, a line feed at the end, and no "doneAt"
    // because the optional is empty.
    EXPECT_EQ(first, QByteArray("[\n    {\n        \"at\": \"2025-03-04T09:15:00Z\",\n"
                                "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\n"
                                "        \"title\": \"Milk\"\n    }\n]\n"));
    EXPECT_EQ(*loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()), QList<Sample>{s});
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(JsonConventionTest, UndecodableFileIsCopiedAsideAndLeftInPlace)
{
    // The first record is complete and the second has no title. One bad record is enough to refuse
    // the whole file, so no shortened list is returned that a later save could write back.
    const QByteArray bad = "[{\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\"title\":\"a\",\"at\":\"2025-03-04T09:15:00Z\"},"
                           "{\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42\",\"at\":\"2025-03-04T09:15:00Z\"}]";
    writeFile(QStringLiteral("s.json"), bad);
    EXPECT_FALSE(loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()).has_value());
    // The copy's name ends in the fixture clock's time in whole seconds, so it can be worked out
    // here. The clock is not moved during the test.
    const QString copy = path(QStringLiteral("s.json.unreadable-%1").arg(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(readFile(QFileInfo(copy).fileName()), bad);
    // The bytes are copied, not moved: the file itself stays under its own name.
    EXPECT_EQ(readFile(QStringLiteral("s.json")), bad);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not read s.json, kept a copy at ") + copy + QStringLiteral(": ")))
        << logLines[0].toStdString();

    // The same bytes again: no second copy, and the line names the one there is.
    EXPECT_FALSE(loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()).has_value());
    ASSERT_EQ(logLines.size(), 2);
    EXPECT_TRUE(logLines[1].contains(copy));
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("s.json.unreadable-*")}).size(), 1);
}

// A file that does not exist is an ordinary state, unlike one that cannot be decoded. Loading
// gives no value, logs nothing and leaves the folder empty.
TEST_F(JsonConventionTest, MissingFileIsSilent)
{
    EXPECT_FALSE(loadJSONArray<Sample>(QStringLiteral("none.json"), dataDir()).has_value());
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// Each commit starts the 500 ms wait again. The ten commits are 200 ms apart, so if the wait ran
// from the first one, the file would already exist in the third round, at 600 ms.
TEST_F(JsonConventionTest, StoredListDebouncesAndIgnoresItsOwnBytes)
{
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    int changes = 0;
    int hooks = 0;
    QObject::connect(&list, &StoredListSignals::itemsChanged, [&] { ++changes; });
    list.onChange = [&] { ++hooks; };
    for (int i = 0; i < 10; ++i) {
        list.commit(list.items() + QList<Sample>{Sample{QUuid::createUuid(), QString::number(i), kAt, {}}});
        clock.advance(200);
        EXPECT_FALSE(exists(QStringLiteral("s.json"))) << i;
    }
    // The loop's last step already used 200 ms of the wait, so this brings it to 499 and the next
    // single millisecond to 500.
    clock.advance(299);
    EXPECT_FALSE(exists(QStringLiteral("s.json")));
    clock.advance(1);
    EXPECT_TRUE(exists(QStringLiteral("s.json")));
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(hooks, 10);

    // The file holds the bytes this list just saved, so the reload has nothing to take and neither
    // counter moves. Committing an equal list likewise leaves no save pending.
    list.reload(); // our own write
    list.commit(list.items()); // equal list
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(hooks, 10);
    EXPECT_FALSE(list.hasPendingSave());
}

TEST_F(JsonConventionTest, StoredListTakesForeignWritesAndKeepsItsUnsavedChangeOnThem)
{
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    const Sample local{QUuid::createUuid(), QStringLiteral("local"), kAt, {}};
    list.commit({local});
    const Sample foreign{QUuid::createUuid(), QStringLiteral("foreign"), kAt, {}};
    // Written while the local commit is still waiting for its save, so the list has an unsaved
    // change and a file it has not seen.
    writeFile(QStringLiteral("s.json"), encodeRecordList(QList<Sample>{foreign}));

    // The save finds the file changed by someone else: it takes the file and writes our change
    // on it.
    clock.advance(500);
    // The order shows how the two are joined: the file's records come first and the local addition
    // is made after them.
    const QList<Sample> both{foreign, local};
    EXPECT_EQ(list.items(), both);
    EXPECT_EQ(readFile(QStringLiteral("s.json")), encodeRecordList(both));

    // Whitespace-only change: same items, lastDisk follows, hook runs, no notification.
    int changes = 0, hooks = 0;
    // Connected only now, so the counters leave out the commit and the merge above.
    QObject::connect(&list, &StoredListSignals::itemsChanged, [&] { ++changes; });
    list.onChange = [&] { ++hooks; };
    writeFile(QStringLiteral("s.json"), encodeRecordList(both) + "\n\n");
    list.reload();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(hooks, 1);
    // lastDisk holds the bytes as found, not a fresh encoding of the records. The two extra line
    // feeds must therefore appear in it although the items are equal.
    EXPECT_EQ(*list.lastDisk(), encodeRecordList(both) + "\n\n");
    EXPECT_FALSE(list.hasPendingSave());
}

// Both rounds hold the lock when the list reads and again when it saves. They differ only in
// whether it was released in between, and that decides whether the save has to look at the file
// again.
TEST_F(JsonConventionTest, TheSavesRecheckReadsAgainOnlyWhenTheLockWasLetGo)
{
    const Sample foreign{QUuid::createUuid(), QStringLiteral("foreign"), kAt, {}};
    const Sample local{QUuid::createUuid(), QStringLiteral("local"), kAt, {}};
    for (const bool heldThroughout : {true, false}) {
        SCOPED_TRACE(heldThroughout ? "held from the read to the save" : "let go in between");
        writeFile(QStringLiteral("s.json"), encodeRecordList(QList<Sample>{}));
        // Taken before the list is built, so that the list's first read falls under it. The
        // optional allows it to be released and taken again within the round.
        auto lock = std::make_optional<DataFolderLock>();
        StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
        if (!heldThroughout) {
            lock.reset();
            lock.emplace();
        }
        // Only a writer that ignores the lock could change the file while it is held.
        writeFile(QStringLiteral("s.json"), encodeRecordList(QList<Sample>{foreign}));
        list.commit({local});
        list.flush();
        // Let go, the save reads the file again and makes our change on what it finds.
        const QList<Sample> expected = heldThroughout ? QList<Sample>{local} : QList<Sample>{foreign, local};
        EXPECT_EQ(list.items(), expected);
        EXPECT_EQ(readFile(QStringLiteral("s.json")), encodeRecordList(expected));
    }
}

// A leftover is removed only if its name is the saved file's name, a dot and exactly six ASCII
// letters, and only if it is old. The other rows each break one condition: a digit, seven or five
// characters, no dot, another file, a recent time, a non-ASCII letter.
TEST_F(JsonConventionTest, SavesClearOnlyTheirOwnOldTemporaries)
{
    struct Case
    {
        const char *name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {"s.json.AbCdEf", true, true},   {"s.json.zzzzzz", true, true},    {"s.json.AbCdE1", true, false},
        {"s.json.abcdefg", true, false}, {"s.json.abcde", true, false},    {"s.jsonXabcdef", true, false},
        {"t.json.abcdef", true, false},  {"s.json.ghijkl", false, false}, {"s.json.ébcdef", true, false},
    };
    // Taken from the system clock, not the fixture's, because the file left young in the table
    // gets its time from the system when it is written.
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const Case &c : cases) {
        writeFile(QString::fromUtf8(c.name), "partial");
        if (c.old) {
            // The time is set after the content is written, since writing would renew it.
            // setFileTime needs the file to be open.
            QFile file(path(QString::fromUtf8(c.name)));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    }
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("x"), kAt, {}}});
    // The cleanup is seen only after a save, so a change has to be committed first: flush with
    // nothing pending writes nothing.
    list.flush();
    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(path(QString::fromUtf8(c.name))), !c.removed) << c.name;
}

TEST_F(JsonConventionTest, ReloadOfUndecodableBytesKeepsACopyBeforeTheNextSave)
{
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    writeFile(QStringLiteral("s.json"), "not json");
    // Noted now because the clock moves by 500 ms before the copy is looked up, and that may carry
    // it into the next second.
    const qint64 copiedAt = clock.now().toSecsSinceEpoch();
    list.reload();
    // The second reload meets the same bytes and adds no log line.
    list.reload();
    EXPECT_EQ(logLines.size(), 1);
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("mine"), kAt, {}}});
    clock.advance(500);
    // With a copy kept, the undecodable file no longer holds up the save, and the committed list
    // takes its place.
    EXPECT_EQ(*loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()), list.items());
    EXPECT_EQ(readFile(QStringLiteral("s.json.unreadable-%1").arg(copiedAt)), QByteArray("not json"));
}

// Covers three moments at which no write may happen: a flush without a change, the wait running
// out after a flush has already saved, and the end of a list that still has a change pending.
TEST_F(JsonConventionTest, FlushWritesOnlyWhatIsPendingAndReleasedListNeverWrites)
{
    {
        StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
        list.flush();
        EXPECT_FALSE(exists(QStringLiteral("s.json")));
        list.commit({Sample{QUuid::createUuid(), QStringLiteral("a"), kAt, {}}});
        list.flush();
        EXPECT_TRUE(exists(QStringLiteral("s.json")));
        // Removing the file makes a second write visible. If the flush had left the delayed save
        // running, the file would come back within the 1000 ms.
        QFile::remove(path(QStringLiteral("s.json")));
        clock.advance(1000);
        EXPECT_FALSE(exists(QStringLiteral("s.json")));
        // Emptying the list is a real change, so a save is pending when the scope ends. It is
        // dropped with the list, neither written on destruction nor later.
        list.commit({});
    }
    clock.advance(1000);
    EXPECT_FALSE(exists(QStringLiteral("s.json")));
}

TEST_F(JsonConventionTest, DataFolderFollowsTheSettingWithTildeExpanded)
{
    // The tilde arrives as a plain character because no shell is involved, so resolve has to
    // expand it itself.
    setLaunchArguments({QStringLiteral("-NotchDataDir"), QStringLiteral("~/Notes/notch")});
    EXPECT_EQ(DataDirectory::resolve(), homeDir() + QStringLiteral("/Notes/notch"));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + QStringLiteral("/Notes/notch"))) << "resolving creates nothing";
}

// A path that is occupied but unreadable must not be taken for a missing file, or the next save
// would replace what is there.
TEST_F(JsonConventionTest, AFileThatIsThereButCannotBeReadIsReportedAndNeverWritten)
{
    struct Case
    {
        BlockedKind kind;
        const char *why;
    };
    // The pipe matters most: opening one for reading normally waits until a writer appears, so a
    // plain open would hang here instead of failing.
    const Case cases[] = {
        {BlockedKind::folder, "it is not a regular file"},
        {BlockedKind::pipe, "it is not a regular file"},
        {BlockedKind::huge, "it is larger than 64 MiB"},
    };
    // The path is reused by each round, so the round has to end with nothing there, and the log is
    // emptied at the start to keep the counts separate.
    for (const Case &c : cases) {
        logLines.clear();
        const QString file = path(QStringLiteral("s.json"));
        putBlocked(file, c.kind);
        StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
        EXPECT_TRUE(list.items().isEmpty());
        EXPECT_TRUE(list.storedFile().problem().startsWith(QString::fromLatin1(c.why))) << c.why;
        list.reload();
        list.commit({Sample{QUuid::createUuid(), QStringLiteral("mine"), kAt, {}}});
        list.flush();
        // The refused save gives the same reason that reading gave.
        EXPECT_EQ(list.storedFile().saveError(), list.storedFile().problem());
        EXPECT_TRUE(isStillBlocked(file, c.kind)) << c.why;
        // No bytes were ever read or written, so there is nothing for lastDisk to hold.
        EXPECT_FALSE(list.lastDisk().has_value());
        // Said once when found and once for the refused save; nothing is copied aside.
        ASSERT_EQ(logLines.size(), 2) << c.why;
        EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not read ") + file + QStringLiteral(": ")));
        EXPECT_TRUE(logLines[1].startsWith(QStringLiteral("Ombrel: could not save s.json: ")));
        EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("s.json.*")}), QStringList{}) << c.why;

        // Once the path holds nothing, the list saves again.
        removeBlocked(file);
        // No reload comes before this commit: the save itself has to notice that the path is free
        // again.
        list.commit(list.items() + QList<Sample>{Sample{QUuid::createUuid(), QStringLiteral("more"), kAt, {}}});
        list.flush();
        EXPECT_TRUE(list.storedFile().saveError().isEmpty());
        EXPECT_EQ(*loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()), list.items());
        removeBlocked(file);
    }
}

TEST_F(JsonConventionTest, AFileBackWithTheBytesWeKnewCanBeSavedAgain)
{
    const QList<Sample> items{Sample{QUuid::createUuid(), QStringLiteral("kept"), kAt, {}}};
    writeFile(QStringLiteral("s.json"), encodeRecordList(items));
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    const QString file = path(QStringLiteral("s.json"));
    // Moved away rather than deleted, so that the very same bytes can return later.
    QFile::rename(file, file + QStringLiteral(".away"));
    putBlocked(file, BlockedKind::pipe);
    list.reload();
    EXPECT_FALSE(list.storedFile().problem().isEmpty());

    removeBlocked(file);
    QFile::rename(file + QStringLiteral(".away"), file);
    // The bytes equal those the list already knows, so there are no new records to take. The
    // reload must clear the problem all the same, or saves would stay refused.
    list.reload();
    EXPECT_TRUE(list.storedFile().problem().isEmpty());
    list.commit(list.items() + QList<Sample>{Sample{QUuid::createUuid(), QStringLiteral("new"), kAt, {}}});
    list.flush();
    EXPECT_TRUE(list.storedFile().saveError().isEmpty());
    EXPECT_EQ(loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir())->size(), 2);
}

// Three lists are built on the same path at the same clock time. The second meets new bytes and
// needs a second copy; the third meets bytes that already have one.
TEST_F(JsonConventionTest, EachUndecodableContentGetsACopyOfItsOwnAndOnlyOne)
{
    writeFile(QStringLiteral("s.json"), "first bad");
    StoredList<Sample> first(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    writeFile(QStringLiteral("s.json"), "second bad");
    StoredList<Sample> second(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    StoredList<Sample> again(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    again.reload();

    // Both copies fall in the same second, so the name alone does not tell them apart and the
    // later one gets "-2".
    const QString copy = QStringLiteral("s.json.unreadable-%1").arg(clock.now().toSecsSinceEpoch());
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("s.json.unreadable-*")}),
              (QStringList{copy, copy + QStringLiteral("-2")}));
    EXPECT_EQ(readFile(copy), QByteArray("first bad"));
    EXPECT_EQ(readFile(copy + QStringLiteral("-2")), QByteArray("second bad"));
    // One line for each list built. The extra reload of the third adds none, and its line names
    // the copy made for the second.
    ASSERT_EQ(logLines.size(), 3);
    EXPECT_TRUE(logLines[2].contains(path(copy + QStringLiteral("-2")))) << logLines[2].toStdString();
    // Bytes that have a copy are no obstacle to saving, so no problem remains.
    EXPECT_TRUE(again.storedFile().problem().isEmpty());
}

TEST_F(JsonConventionTest, BytesThatCannotBeCopiedAsideAreNeverSavedOver)
{
    writeFile(QStringLiteral("s.json"), "bad bytes");
    // Every write to a file fails while the list is built, so no copy can be made.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error the code can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restored after the limit, so that no write meets a limit of zero while the signal can still
    // end the process.
    std::signal(SIGXFSZ, previous);

    // The wide pattern would also catch an empty or partly written copy left by the failed
    // attempt.
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("s.json.*")}), QStringList{});
    EXPECT_TRUE(list.storedFile().problem().contains(QStringLiteral("no copy of it could be kept")));
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("mine"), kAt, {}}});
    list.flush();
    // The limit is back to normal here, so the save is refused because the bytes have no copy, not
    // because writing fails.
    EXPECT_FALSE(list.storedFile().saveError().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("s.json")), QByteArray("bad bytes"));

    // Other bytes are judged afresh: these decode, and the file is the list's again.
    writeFile(QStringLiteral("s.json"), encodeRecordList(QList<Sample>{}));
    list.reload();
    EXPECT_TRUE(list.storedFile().problem().isEmpty());
}

TEST_F(JsonConventionTest, AFailedSaveSaysWhyAndKeepsLastDisk)
{
    // A file where the folder should be: the save cannot create the folder it writes in.
    writeFile(QStringLiteral("gone"), "not a folder");
    // The list is built on a path that leads through a plain file. That counts as a missing file
    // and logs nothing, so the single line expected below comes from the save.
    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir() + QStringLiteral("/gone"));
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("a"), kAt, {}}});
    list.flush();
    EXPECT_FALSE(list.storedFile().saveError().isEmpty());
    EXPECT_FALSE(list.lastDisk().has_value());
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not save s.json: ")));

    // With the obstacle gone, the next save creates the folder and succeeds, which clears the
    // earlier error.
    QFile::remove(path(QStringLiteral("gone")));
    list.commit(list.items() + QList<Sample>{Sample{QUuid::createUuid(), QStringLiteral("b"), kAt, {}}});
    list.flush();
    EXPECT_TRUE(list.storedFile().saveError().isEmpty());
    EXPECT_TRUE(list.lastDisk().has_value());
}

TEST_F(JsonConventionTest, TemporariesOfAnInterruptedSaveGoAtTheNextSaveOnceAMinuteOld)
{
    // Writes a file and then dates it back from the system clock. A failed ASSERT inside returns
    // from the lambda only: the test is marked as failed but carries on.
    const auto make = [this](const QString &name, qint64 secondsOld) {
        writeFile(name, "[\n");
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-secondsOld);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("s.json.AbCdEf"), 120);
    make(QStringLiteral("s.json.GhIjKl"), 10);     // a save that may still run
    make(QStringLiteral("s.json.Ab12Ef"), 120);    // not a temporary's name
    make(QStringLiteral("s.json.AbCdEfG"), 120);
    make(QStringLiteral("t.json.AbCdEf"), 120);    // another file's
    make(QStringLiteral("s.json.unreadable-1"), 120);

    StoredList<Sample> list(SaveContext::command(), QStringLiteral("s.json"), dataDir());
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("a"), kAt, {}}});
    list.flush();
    // Sorted by name because the lists are compared in order. Only "s.json.AbCdEf" is gone, and
    // "s.json" is new from the save.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files, QDir::Name),
              (QStringList{"s.json", "s.json.Ab12Ef", "s.json.AbCdEfG", "s.json.GhIjKl", "s.json.unreadable-1",
                           "t.json.AbCdEf"}));
}

// The date form has four digits for the year, and the year is judged in UTC, not in the date's own
// zone. An invalid date is not storable either.
TEST(StorableDateTest, TheFilesHoldYearsOneTo9999)
{
    // The rows sit on both sides of each limit. QDate has no year 0, so the last second of year -1
    // comes directly before the first storable one.
    const struct
    {
        QDateTime date;
        bool storable;
    } cases[] = {
        {QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), true},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC), true},
        {QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), false},
        {QDateTime(QDate(10240, 5, 1), QTime(0, 0), Qt::UTC), false},
        {QDateTime(QDate(-1, 12, 31), QTime(23, 59, 59), Qt::UTC), false},
        {QDateTime(), false},
        // Local 31 December 9999, 23:00 west of Greenwich is already year 10000 in UTC.
        {QDateTime(QDate(9999, 12, 31), QTime(23, 0), QTimeZone(-5 * 3600)), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isStorableDate(c.date), c.storable) << c.date.toString(Qt::ISODate).toStdString();
        if (c.storable) {
            // A storable date must also survive being written and read, including the first and
            // last second of the range.
            EXPECT_EQ(parseIsoDate(isoDateText(c.date)), c.date);
        }
    }
}

} // namespace
