/*
 * Holds the direct JSON writer and reader against Qt's general encoder and parser. Lists of
 * records with awkward titles are encoded by encodeRecordList and must match the indented
 * QJsonDocument output byte for byte. readRecordList may decline bytes that are not in that form,
 * and decodeRecordList must then still agree with the general parser. The last test drives
 * JsonWriter itself through nested containers and extreme numbers.
 */
#include "store/Json.h"
#include "store/Countdown.h"
#include "store/Reminder.h"
#include "store/TodoItem.h"
#include "store/TrayItem.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The bytes the general encoder gives: the form every data file has always had.
template<class T>
QByteArray referenceBytes(const QList<T> &items)
{
    // QJsonObject sorts the keys of each record, so the direct writer has to produce its keys in
    // sorted order to match.
    QJsonArray array;
    for (const T &item : items)
        array.append(toJson(item));
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// What the general parser makes of the bytes.
template<class T = TodoItem>
std::optional<QList<T>> generalDecode(const QByteArray &bytes)
{
    QString error;
    const auto value = parseJsonBytes(bytes, error);
    if (!value || !value->isArray())
        return std::nullopt;
    // One record that fails to decode discards the whole list, the same rule decodeRecordList is
    // held to.
    QList<T> list;
    for (const QJsonValue &v : value->toArray()) {
        T item;
        if (!fromJson(v, item, error))
            return std::nullopt;
        list.append(item);
    }
    return list;
}

// Titles chosen to strain escaping and UTF-8: quotes, backslashes, control characters, a NUL,
// noncharacters and halves of surrogate pairs. A lone half has no UTF-8 form, yet the title must
// come back unchanged.
QString hostile(int i)
{
    // The NUL is joined on as a QChar, because a string literal would end at it.
    static const QStringList titles{
        "", "plain", "\"quoted\"", "back\\slash\\", "\\\"", "tab\tline\nfeed\rreturn", "\b\f",
        QString(QChar(0)) + "nul", QString::fromUtf16(u"\u0001\u001f\u007f"), "slash / and </script>",
        QString::fromUtf16(u"émoji 😀 and 👩‍👩‍👧"), QString::fromUtf16(u"\uFEFFbom first"),
        QString::fromUtf16(u"\u00A0\u2028\u2029"), QString::fromUtf16(u"\uFFFE\uFDD0\uFFFF"),
        QString(QChar(0xD83D)) + "lone high", "lone low " + QString(QChar(0xDE00)),
        QString(QChar(0xDE00)) + QString(QChar(0xD83D)), QString(QChar(0xD83D)), "ends high" + QString(QChar(0xDBFF)),
        QString::fromUtf16(u"中文 العربية עברית"), "  spaces  ", "{\"title\": \"x\"}", "\u00FF\u0100",
    };
    // Wraps around, so a list of 40 records goes through all the titles.
    return titles.at(i % titles.size());
}

QList<TodoItem> hostileList(QRandomGenerator &random, int count)
{
    QList<TodoItem> items;
    for (int i = 0; i < count; ++i) {
        TodoItem item;
        item.id = QUuid::createUuid();
        item.title = hostile(i);
        // These dates carry milliseconds on purpose, to show that the writer drops them as the
        // general encoder does. asStored then removes them from the expected records.
        const auto date = [&random] {
            return QDateTime(QDate(random.bounded(1, 10000), random.bounded(1, 13), random.bounded(1, 29)),
                             QTime::fromMSecsSinceStartOfDay(random.bounded(86400000)), Qt::UTC);
        };
        item.createdAt = date();
        item.isDone = random.bounded(2);
        if (random.bounded(2))
            item.doneAt = date();
        items.append(item);
    }
    return items;
}

// Whole seconds, as the dates read back.
QList<TodoItem> asStored(QList<TodoItem> items)
{
    for (TodoItem &item : items) {
        // Takes away just the millisecond part: 12:00:05.750 becomes 12:00:05. It cuts and does
        // not round, as the writer does.
        item.createdAt = item.createdAt.addMSecs(-item.createdAt.time().msec());
        if (item.doneAt)
            item.doneAt = item.doneAt->addMSecs(-item.doneAt->time().msec());
    }
    return items;
}

} // namespace

TEST(JsonDirectForm, WritesTheGeneralEncodersBytesAndReadsThemBack)
{
    QRandomGenerator random(12);
    // The empty list comes first because its brackets and line feeds are a form of their own.
    QList<QList<TodoItem>> lists{{}, hostileList(random, 1)};
    for (int i = 0; i < 20; ++i)
        lists.append(hostileList(random, 40));
    for (const QList<TodoItem> &items : lists) {
        const QByteArray bytes = encodeRecordList(items);
        ASSERT_EQ(bytes, referenceBytes(items));
        // Must succeed for each list: the direct reader has to take whatever the direct writer
        // gives, including the escaped titles.
        const auto direct = readRecordList<TodoItem>(bytes);
        ASSERT_TRUE(direct.has_value()) << bytes.toStdString();
        const auto general = generalDecode(bytes);
        ASSERT_TRUE(general.has_value());
        EXPECT_EQ(*direct, *general);
        // Agreement between the two readers would not show an error they share, so the result is
        // also compared with the records that went in.
        EXPECT_EQ(*direct, asStored(items));
    }
}

// A whole-second date in years 1–9999.
QDateTime storedDate(QRandomGenerator &random)
{
    // Whole seconds from the start, so the lists built with it compare equal after reading without
    // going through asStored.
    return QDateTime(QDate(random.bounded(1, 10000), random.bounded(1, 13), random.bounded(1, 29)),
                     QTime::fromMSecsSinceStartOfDay(random.bounded(86400) * 1000), Qt::UTC);
}

// One overload for each record type, so that checkDirectForm can fill a list without knowing its
// fields. The index picks the title, and the generator decides the rest apart from the id.
void randomize(QRandomGenerator &random, int i, Reminder &reminder)
{
    reminder = {QUuid::createUuid(), hostile(i), storedDate(random), random.bounded(2) == 1, std::nullopt};
    if (random.bounded(2))
        reminder.doneAt = storedDate(random);
}

void randomize(QRandomGenerator &random, int i, Countdown &countdown)
{
    countdown = {QUuid::createUuid(), hostile(i), storedDate(random)};
}

void randomize(QRandomGenerator &random, int i, TrayItem &item)
{
    item = {QUuid::createUuid(), "/home/someone/" + hostile(i), std::nullopt, random.bounded(2) == 1, storedDate(random)};
    // About one record in eight gets a bookmark. Its bytes include a NUL, so it cannot be handled
    // as ordinary text.
    if (random.bounded(8) == 0)
        item.bookmark = QByteArray::number(random.generate64()) + '\0' + hostile(i).toUtf8();
}

// Encodes random lists of one record type, compares the bytes with the general encoder, then reads
// them back in three ways. The direct reader is allowed to decline only for TrayItem, whose
// bookmarks are left to the general reader.
template<class T>
void checkDirectForm()
{
    QRandomGenerator random(23);
    QList<QList<T>> lists{{}};
    for (int n = 0; n < 12; ++n) {
        // Parentheses give a count, so the list starts with that many default records, which are
        // then filled in place. The first round has one record and the others 30.
        QList<T> items(n == 0 ? 1 : 30);
        // Adding the round number shifts the titles, so the same title does not fall on the same
        // position in each list.
        for (qsizetype i = 0; i < items.size(); ++i)
            randomize(random, static_cast<int>(i + n), items[i]);
        lists.append(items);
    }
    for (const QList<T> &items : lists) {
        const QByteArray bytes = encodeRecordList(items);
        ASSERT_EQ(bytes.toStdString(), referenceBytes(items).toStdString());
        const auto general = generalDecode<T>(bytes);
        ASSERT_TRUE(general.has_value());
        EXPECT_EQ(*general, items);
        QString error;
        // Compares the optionals whole, so a decoding that fails here counts as a difference too.
        EXPECT_EQ(decodeRecordList<T>(bytes, error), general);
        // Read directly unless something in it is left to the general reader.
        if (const auto direct = readRecordList<T>(bytes)) {
            EXPECT_EQ(*direct, items);
        } else if constexpr (!std::is_same_v<T, TrayItem>) {
            // decodeRecordList would hide this case, since it still gives the right list through
            // the general parser. Only a failure here shows that the direct path was lost.
            ADD_FAILURE() << "not read directly: " << bytes.toStdString();
        }
    }
}

TEST(JsonDirectForm, OtherListsWriteTheGeneralEncodersBytes)
{
    checkDirectForm<Reminder>();
    checkDirectForm<Countdown>();
    checkDirectForm<TrayItem>();
    // A tray list without bookmarks is read directly.
    const QList<TrayItem> plain{{QUuid::createUuid(), "/a \"b\"", std::nullopt, true, QDateTime::fromSecsSinceEpoch(7, Qt::UTC)}};
    // An empty optional is unequal to any list, so this also fails if the reader declines.
    EXPECT_EQ(readRecordList<TrayItem>(encodeRecordList(plain)), plain);
}

// Starts from one text in the writer's own form and changes it in one respect at a time. The
// direct reader may decline or agree with the general parser, but it may not give a different
// list.
TEST(JsonDirectForm, AnythingElseFallsBackToTheGeneralParser)
{
    const QByteArray one = "[\n    {\n        \"createdAt\": \"2025-03-04T09:15:00Z\",\n"
                           "        \"id\": \"8A1B2C3D-1111-2222-3333-444455556666\",\n"
                           "        \"isDone\": false,\n        \"title\": \"Call the bank\"\n    }\n]\n";
    // The unchanged text must be read directly. Otherwise a decline below could come from the text
    // itself and not from the change.
    ASSERT_TRUE(readRecordList<TodoItem>(one).has_value());
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // Works on a copy, because QByteArray::replace changes its object, and replaces each
    // occurrence. Halving four spaces therefore turns the eight before a key into four.
    const auto replaced = [&one](const char *from, const char *to) {
        return QByteArray(one).replace(from, to);
    };
    // The table does not say which rows are valid. The general parser decides that for each of
    // them, so compact output should decode while trailing garbage should not.
    const Case cases[] = {
        {"compact", QJsonDocument::fromJson(one).toJson(QJsonDocument::Compact)},
        {"two-space indent", replaced("    ", "  ")},
        {"no final line feed", one.chopped(1)},
        {"carriage returns", replaced("\n", "\r\n")},
        {"an extra key", replaced("\"isDone\"", "\"extra\": 1,\n        \"isDone\"")},
        {"keys out of order", replaced("\"isDone\": false,\n        \"title\": \"Call the bank\"",
                                       "\"title\": \"Call the bank\",\n        \"isDone\": false")},
        {"an escaped slash", replaced("the bank", "the\\/bank")},
        {"an escaped letter", replaced("Call", "\\u0043all")},
        {"upper-case escape", replaced("Call", "\\u00E9all")},
        {"a null done date", replaced("\"id\"", "\"doneAt\": null,\n        \"id\"")},
        {"a number for isDone", replaced("false", "0")},
        {"a bad date", replaced("09:15:00Z", "09:15Z")},
        {"an escaped digit in a date", replaced("\"2025-03-04", "\"\\u0032025-03-04")},
        {"a date before an escaped line feed", replaced("09:15:00Z\"", "09:15:00Z\\n\"")},
        {"an escaped digit in an id", replaced("\"8A1B", "\"\\u00388A1B")},
        {"a lower-case id", replaced("8A1B2C3D", "8a1b2c3d")},
        {"a bad id", replaced("8A1B2C3D", "8A1B2C3X")},
        {"a missing title", replaced(",\n        \"title\": \"Call the bank\"", "")},
        {"a raw tab", replaced("Call the", "Call\tthe")},
        {"invalid UTF-8", replaced("Call", "C\xC3\x28ll")},
        {"an encoded surrogate", replaced("Call", "C\xED\xA0\x80ll")},
        {"an overlong slash", replaced("Call", "C\xC0\xAFll")},
        {"noncharacters", replaced("Call", "C\xEF\xBF\xBE\xEF\xB7\x90ll")},
        {"a byte order mark", "\xEF\xBB\xBF" + one},
        {"trailing garbage", one + "x"},
        {"a second document", one + one},
        {"an object", "{\n}\n"},
        {"empty", ""},
        {"two items without a comma", replaced("    }\n]", "    }\n    {\n    }\n]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both readers get the same bytes, and a missing value from the direct one is no failure
        // in this loop.
        const auto direct = readRecordList<TodoItem>(c.bytes);
        const auto general = generalDecode(c.bytes);
        // The direct reader takes only what the general one reads the same.
        if (direct) {
            ASSERT_TRUE(general.has_value());
            EXPECT_EQ(*direct, *general);
        }
        QString error;
        const auto decoded = decodeRecordList<TodoItem>(c.bytes, error);
        // Whatever the direct reader did, the combined decoder must accept exactly when the
        // general parser does. The error text is printed if they disagree.
        EXPECT_EQ(decoded.has_value(), general.has_value()) << error.toStdString();
        if (decoded && general)
            EXPECT_EQ(*decoded, *general);
    }
    // The loop would also pass if the direct reader took looser forms and read them correctly.
    // This line requires it to decline at least a changed indentation.
    EXPECT_FALSE(readRecordList<TodoItem>(replaced("    ", "  ")).has_value()) << "only our own form is read directly";
}

TEST(JsonWriterForm, NestedAndEmptyContainersAsTheGeneralEncoder)
{
    QByteArray bytes;
    // The writer adds its output to bytes, which is complete once the outermost container is
    // closed.
    JsonWriter writer(bytes);
    // Keys are given in alphabetical order because the reference is a QJsonObject, which sorts
    // them, while the writer puts them out in the order of the calls.
    writer.beginObject();
    writer.key(QLatin1StringView("a"));
    // An array closed with nothing in it, and below an object likewise, has its own line layout in
    // the indented form.
    writer.beginArray();
    writer.endArray();
    writer.key(QLatin1StringView("b"));
    writer.beginArray();
    writer.beginObject();
    writer.endObject();
    writer.string(QStringLiteral("x\u0002"));
    writer.boolean(true);
    writer.endArray();
    writer.key(QLatin1StringView("c"));
    writer.beginObject();
    writer.key(QLatin1StringView("d"));
    writer.boolean(false);
    writer.endObject();
    writer.key(QLatin1StringView("e"));
    writer.beginArray();
    // Covers a fraction, a whole value, negative zero, an exponent, the smallest and largest
    // doubles, and two values JSON cannot express. Qt writes NaN and infinity as null, so the
    // writer must as well.
    const double numbers[] = {0.1, 3.0, -0.0, 1e21, 123456.789, 5e-324, 1.7976931348623157e308, qQNaN(), qInf()};
    writer.integer(-42);
    // The lowest 64-bit value has no positive counterpart, so an integer writer that negates first
    // and then prints digits would overflow on it.
    writer.integer(std::numeric_limits<qint64>::min());
    for (const double number : numbers)
        writer.number(number);
    writer.endArray();
    writer.endObject();
    // The cast to qint64 makes Qt store an integer, to match the writer's integer calls. The
    // doubles are appended afterwards in the order they were written.
    QJsonArray numberArray{qint64(-42), std::numeric_limits<qint64>::min()};
    for (const double number : numbers)
        numberArray.append(number);
    const QJsonObject reference{{"a", QJsonArray{}},
                                {"b", QJsonArray{QJsonObject{}, QStringLiteral("x\u0002"), true}},
                                {"c", QJsonObject{{"d", false}}},
                                {"e", numberArray}};
    // Nothing is added to bytes before comparing, so closing the outermost object must also have
    // written the final line feed that Qt puts there.
    EXPECT_EQ(bytes.toStdString(), QJsonDocument(reference).toJson(QJsonDocument::Indented).toStdString());
}
