/*
 * Checks how a clip is turned into JSON and read back, as a single record, as a list and as a
 * file. The encode and decode functions work on bytes in memory, while toJson and fromJson are
 * called directly where a test has to look at single keys or damage them. The last test puts a
 * damaged file on disk and lets StoredList load it, which shows what one bad record does to the
 * list, the folder and the log.
 */
#include "store/ClipItem.h"
#include "store/Json.h"
#include "store/StoredList.h"

#include "TestEnvironment.h"

namespace {

const QDateTime kAt(QDate(2025, 3, 4), QTime(9, 15, 7), Qt::UTC);
const QUuid kId = QUuid::fromString(QStringLiteral("{0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b41}"));

class ClipItemTest : public DataFolderTest
{
};

TEST_F(ClipItemTest, WritesSortedKeysAndLeavesAbsentOptionalsOut)
{
    // The spaces and the line break around the text have to survive, as a clip is not trimmed. The
    // two empty optionals leave no key behind, not even a null.
    const ClipItem bare{kId, QStringLiteral("  IBAN DE00 \n"), kAt, {}, false, {}};
    EXPECT_EQ(encodeRecord(bare), QByteArray("{\n"
                                             "    \"copiedAt\": \"2025-03-04T09:15:07Z\",\n"
                                             "    \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\n"
                                             "    \"isPinned\": false,\n"
                                             "    \"text\": \"  IBAN DE00 \\n\"\n"
                                             "}\n"));

    const ClipItem full{kId, QStringLiteral("x"), kAt, QStringLiteral("/usr/share/applications/firefox.desktop"), true,
                        QStringLiteral("IBAN")};
    const QJsonObject object = toJson(full);
    EXPECT_EQ(object.keys(), (QStringList{"appPath", "copiedAt", "id", "isPinned", "name", "text"}));
    EXPECT_EQ(object.value("appPath").toString(), *full.appPath);
    EXPECT_EQ(object.value("name").toString(), QStringLiteral("IBAN"));
    EXPECT_EQ(object.value("isPinned"), QJsonValue(true));
}

TEST_F(ClipItemTest, ReadsBackEveryFieldAndDropsFractionsOfSeconds)
{
    // The second clip covers the thin end: an empty text, which still has to be present as a key,
    // and both optionals missing.
    const QList<ClipItem> clips{
        {kId, QStringLiteral("Grüße 👋\ttab"), kAt, QStringLiteral("/opt/app"), true, QStringLiteral("greeting")},
        {QUuid::createUuid(), QString(), kAt.addSecs(-60), {}, false, {}},
    };
    QString error;
    const auto decoded = decodeRecordList<ClipItem>(encodeRecordList(clips), error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_EQ(*decoded, clips);

    // 09:15:07.640 has to come back as 09:15:07. The fraction is cut off; rounding would give
    // 09:15:08.
    const ClipItem fractional{kId, QStringLiteral("x"), kAt.addMSecs(640), {}, false, {}};
    const auto back = decodeRecord<ClipItem>(encodeRecord(fractional), error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->copiedAt, kAt);
}

TEST_F(ClipItemTest, AMissingRequiredKeyOrAWrongTypeFailsTheRecord)
{
    const QJsonObject good = toJson(ClipItem{kId, QStringLiteral("x"), kAt, {}, false, {}});
    struct Case
    {
        const char *key;
        QJsonValue value; // undefined: the key is removed
        const char *errorMentions;
    };
    // Wrong types are not converted: the string "true" is no bool and 3 is no text. An optional
    // may be missing, but once present it needs the right type. Reading is also stricter than
    // writing: 09:15:07.5Z is refused, while a clip with such a time is written without the
    // fraction.
    const Case cases[] = {
        {"isPinned", QJsonValue(QJsonValue::Undefined), "isPinned"},
        {"isPinned", QJsonValue(QStringLiteral("true")), "isPinned"},
        {"text", QJsonValue(QJsonValue::Undefined), "text"},
        {"text", QJsonValue(3), "text"},
        {"id", QJsonValue(QStringLiteral("not-a-uuid")), "id"},
        {"copiedAt", QJsonValue(QStringLiteral("2025-03-04T09:15:07.5Z")), "copiedAt"},
        {"copiedAt", QJsonValue(QJsonValue::Undefined), "copiedAt"},
        {"appPath", QJsonValue(false), "appPath"},
        {"name", QJsonValue(7), "name"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh copy of the good object, so it has a single fault and the
        // error must come from that key.
        QJsonObject object = good;
        if (c.value.isUndefined())
            object.remove(QLatin1String(c.key));
        else
            object.insert(QLatin1String(c.key), c.value);
        ClipItem item;
        QString error;
        EXPECT_FALSE(fromJson(object, item, error)) << c.key;
        EXPECT_TRUE(error.contains(QLatin1String(c.errorMentions))) << c.key << ": " << error.toStdString();
    }

    // Unknown keys and null optionals are no reason to fail.
    QJsonObject extra = good;
    extra.insert("source", "elsewhere");
    extra.insert("name", QJsonValue::Null);
    ClipItem item;
    QString error;
    ASSERT_TRUE(fromJson(extra, item, error)) << error.toStdString();
    EXPECT_EQ(item.name, std::nullopt);
}

TEST_F(ClipItemTest, AClipboardFileWithAClipLackingIsPinnedLoadsEmptyAndIsCopiedAside)
{
    writeFile(QStringLiteral("clipboard.json"),
              "[{\"copiedAt\":\"2025-03-04T09:15:07Z\",\"id\":\"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\"text\":\"x\"}]");
    StoredList<ClipItem> list(SaveContext::command(), QStringLiteral("clipboard.json"), dataDir());
    EXPECT_TRUE(list.items().isEmpty());
    // The copy is named after the test clock's time in whole seconds, which makes the expected
    // name exact.
    EXPECT_TRUE(exists(QStringLiteral("clipboard.json.unreadable-%1").arg(clock.now().toSecsSinceEpoch())));
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].contains(QStringLiteral("isPinned"))) << logLines[0].toStdString();
}

} // namespace
