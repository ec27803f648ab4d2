#include "store/DataFiles.h"
#include "store/StoredList.h"

#include "TestEnvironment.h"

#include <QDir>

namespace {

struct Sample
{
    QUuid id;
    QString title;
    QDateTime at;
    std::optional<QDateTime> doneAt;
    friend bool operator==(const Sample &, const Sample &) = default;
};

QJsonObject toJson(const Sample &s)
{
    QJsonObject o{{"id", uuidText(s.id)}, {"title", s.title}, {"at", isoDateText(s.at)}};
    putOptional(o, "doneAt", s.doneAt);
    return o;
}

bool fromJson(const QJsonValue &v, Sample &s, QString &error)
{
    JsonReader r(v, error);
    r.required("id", s.id);
    r.required("title", s.title);
    r.required("at", s.at);
    r.optional("doneAt", s.doneAt);
    return r.ok();
}

const QDateTime kAt(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);

class JsonConventionTest : public DataFolderTest
{
};

TEST_F(JsonConventionTest, DatesAreStrictWholeSecondUtc)
{
    struct Case { const char *text; bool valid; };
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
    EXPECT_EQ(isoDateText(kAt.addMSecs(700)), QStringLiteral("2025-03-04T09:15:00Z"));
    EXPECT_EQ(*parseIsoDate(QStringLiteral("2025-03-04T09:15:00Z")), kAt);
}

TEST_F(JsonConventionTest, RecordsHaveSortedKeysStableBytesAndNoEmptyOptionals)
{
    const Sample s{QUuid::fromString(QStringLiteral("{0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b41}")), QStringLiteral("Milk"), kAt, {}};
    const QByteArray first = *saveJSONArray(QList<Sample>{s}, QStringLiteral("s.json"), dataDir());
    const QByteArray second = *saveJSONArray(QList<Sample>{s}, QStringLiteral("s.json"), dataDir());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, QByteArray("[\n    {\n        \"at\": \"2025-03-04T09:15:00Z\",\n"
                                "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\n"
                                "        \"title\": \"Milk\"\n    }\n]\n"));
    EXPECT_EQ(*loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()), QList<Sample>{s});
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(JsonConventionTest, UndecodableFileIsCopiedAsideAndLeftInPlace)
{
    const QByteArray bad = "[{\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\"title\":\"a\",\"at\":\"2025-03-04T09:15:00Z\"},"
                           "{\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42\",\"at\":\"2025-03-04T09:15:00Z\"}]";
    writeFile(QStringLiteral("s.json"), bad);
    EXPECT_FALSE(loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()).has_value());
    const QString copy = path(QStringLiteral("s.json.unreadable-%1").arg(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(readFile(QFileInfo(copy).fileName()), bad);
    EXPECT_EQ(readFile(QStringLiteral("s.json")), bad);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not read s.json, kept a copy at ") + copy + QStringLiteral(": ")))
        << logLines[0].toStdString();

    // A second failure in the same second cannot copy again but still logs the same copy path.
    EXPECT_FALSE(loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()).has_value());
    ASSERT_EQ(logLines.size(), 2);
    EXPECT_TRUE(logLines[1].contains(copy));
}

TEST_F(JsonConventionTest, MissingFileIsSilent)
{
    EXPECT_FALSE(loadJSONArray<Sample>(QStringLiteral("none.json"), dataDir()).has_value());
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

TEST_F(JsonConventionTest, StoredListDebouncesAndIgnoresItsOwnBytes)
{
    StoredList<Sample> list(QStringLiteral("s.json"), dataDir());
    int changes = 0;
    int hooks = 0;
    QObject::connect(&list, &StoredListSignals::itemsChanged, [&] { ++changes; });
    list.onChange = [&] { ++hooks; };
    for (int i = 0; i < 10; ++i) {
        list.commit(list.items() + QList<Sample>{Sample{QUuid::createUuid(), QString::number(i), kAt, {}}});
        clock.advance(200);
        EXPECT_FALSE(exists(QStringLiteral("s.json"))) << i;
    }
    clock.advance(299);
    EXPECT_FALSE(exists(QStringLiteral("s.json")));
    clock.advance(1);
    EXPECT_TRUE(exists(QStringLiteral("s.json")));
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(hooks, 10);

    list.reload(); // our own write
    list.commit(list.items()); // equal list
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(hooks, 10);
    EXPECT_FALSE(list.hasPendingSave());
}

TEST_F(JsonConventionTest, StoredListTakesForeignWritesAndTheFileWins)
{
    StoredList<Sample> list(QStringLiteral("s.json"), dataDir());
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("local"), kAt, {}}});
    const Sample foreign{QUuid::createUuid(), QStringLiteral("foreign"), kAt, {}};
    writeFile(QStringLiteral("s.json"), encodeRecordList(QList<Sample>{foreign}));

    // The save finds the file changed by someone else: it takes the file and writes nothing.
    clock.advance(500);
    EXPECT_EQ(list.items(), QList<Sample>{foreign});
    EXPECT_EQ(readFile(QStringLiteral("s.json")), encodeRecordList(QList<Sample>{foreign}));

    // Whitespace-only change: same items, lastDisk follows, hook runs, no notification.
    int changes = 0, hooks = 0;
    QObject::connect(&list, &StoredListSignals::itemsChanged, [&] { ++changes; });
    list.onChange = [&] { ++hooks; };
    writeFile(QStringLiteral("s.json"), encodeRecordList(QList<Sample>{foreign}) + "\n\n");
    list.reload();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(*list.lastDisk(), encodeRecordList(QList<Sample>{foreign}) + "\n\n");
}

TEST_F(JsonConventionTest, ReloadOfUndecodableBytesKeepsACopyBeforeTheNextSave)
{
    StoredList<Sample> list(QStringLiteral("s.json"), dataDir());
    writeFile(QStringLiteral("s.json"), "not json");
    const qint64 copiedAt = clock.now().toSecsSinceEpoch();
    list.reload();
    list.reload();
    EXPECT_EQ(logLines.size(), 1);
    list.commit({Sample{QUuid::createUuid(), QStringLiteral("mine"), kAt, {}}});
    clock.advance(500);
    EXPECT_EQ(*loadJSONArray<Sample>(QStringLiteral("s.json"), dataDir()), list.items());
    EXPECT_EQ(readFile(QStringLiteral("s.json.unreadable-%1").arg(copiedAt)), QByteArray("not json"));
}

TEST_F(JsonConventionTest, FlushWritesOnlyWhatIsPendingAndReleasedListNeverWrites)
{
    {
        StoredList<Sample> list(QStringLiteral("s.json"), dataDir());
        list.flush();
        EXPECT_FALSE(exists(QStringLiteral("s.json")));
        list.commit({Sample{QUuid::createUuid(), QStringLiteral("a"), kAt, {}}});
        list.flush();
        EXPECT_TRUE(exists(QStringLiteral("s.json")));
        QFile::remove(path(QStringLiteral("s.json")));
        clock.advance(1000);
        EXPECT_FALSE(exists(QStringLiteral("s.json")));
        list.commit({});
    }
    clock.advance(1000);
    EXPECT_FALSE(exists(QStringLiteral("s.json")));
}

TEST_F(JsonConventionTest, DataFolderFollowsTheSettingWithTildeExpanded)
{
    setLaunchArguments({QStringLiteral("-NotchDataDir"), QStringLiteral("~/Notes/notch")});
    EXPECT_EQ(DataDirectory::resolve(), homeDir() + QStringLiteral("/Notes/notch"));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + QStringLiteral("/Notes/notch"))) << "resolving creates nothing";
}

} // namespace
