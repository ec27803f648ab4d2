/*
 * Checks how a value kept in one file deals with its bytes: what the store takes up when the file
 * changes, what it refuses, and what it writes itself. The format is one line of text, and a
 * callback notes each take-up the store reports, so a test can compare both the value and the
 * reports. The first test puts its cases through reload() and through takeUp(). The last gives
 * this value and three other stores an empty folder name and expects the same refusal from each.
 */
#include "store/NoteStore.h"
#include "store/StoredValue.h"
#include "store/TimerStore.h"
#include "store/TodoStore.h"

#include "TestEnvironment.h"

#include <QDir>

#include <functional>
#include <optional>
#include <vector>

namespace {

// A line of text; surrounding white space is not part of it, and a line starting with "!" does
// not decode.
QByteArray encodeLine(const QString &text)
{
    // The newline added here is trimmed off again by decodeLine, so "kept" is written as "kept\n"
    // and read back as "kept".
    return text.toUtf8() + '\n';
}

std::optional<QString> decodeLine(const QByteArray &bytes, QString &error)
{
    // Looked at before the trimming, so the mark counts only as the very first byte: " !a" would
    // decode to "!a".
    if (bytes.startsWith('!')) {
        error = QStringLiteral("a line that says no");
        return std::nullopt;
    }
    return QString::fromUtf8(bytes).trimmed();
}

class StoredValueTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QDir().mkpath(dataDir());
    }

    // The callback writes to this fixture, so the store must not outlive it; the tests keep it in
    // a local, which is gone before the fixture is.
    std::unique_ptr<StoredValue<QString>> line(const QString &folder)
    {
        return std::make_unique<StoredValue<QString>>(SaveContext::command(), folder, QStringLiteral("line.txt"), encodeLine, decodeLine,
                                                      [this](bool changed) { taken.push_back(changed); });
    }

    // One entry for each take-up reported, true when it changed the value. Bytes that are refused
    // or already known add none, and neither do set() and edit().
    std::vector<bool> taken;
};

TEST_F(StoredValueTest, BytesFromTheFileAreTakenWithWhetherTheyGaveAnotherValue)
{
    // Nothing for bytes: the file was removed.
    struct Case { const char *name; std::optional<QByteArray> bytes; QString value; std::vector<bool> taken; bool copied; };
    // The first two rows give the same value from different bytes: "kept\n" is what the store
    // already knows and goes unreported, while "  kept \n\n" is new and reported as false. Bytes
    // that do not decode leave the value alone and are copied aside; a removed file gives the
    // empty value.
    const Case cases[] = {
        {"our own bytes", QByteArray("kept\n"), QStringLiteral("kept"), {}, false},
        {"other bytes, the same value", QByteArray("  kept \n\n"), QStringLiteral("kept"), {false}, false},
        {"another value", QByteArray("other\n"), QStringLiteral("other"), {true}, false},
        {"bytes that do not decode", QByteArray("!kept\n"), QStringLiteral("kept"), {}, true},
        {"the file removed", std::nullopt, QString(), {true}, false},
    };
    // Read from the file, or handed over as another thread of ours left the file (which then
    // still holds what the store knows, so only the bytes handed over can change it).
    for (const bool handed : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (handed ? ", handed over" : ", read"));
            // Start from an empty folder, or a copy set aside by an earlier case would be counted
            // in this one.
            QDir(dataDir()).removeRecursively();
            QDir().mkpath(dataDir());
            writeFile(QStringLiteral("line.txt"), "kept\n");
            // Cleared before the store is made: the expected lists have no entry for the first
            // read, so a report from it would fail the case.
            taken.clear();
            auto value = line(dataDir());
            EXPECT_EQ(value->value(), QStringLiteral("kept"));
            const auto takeUp = [&] {
                if (handed)
                    value->takeUp(c.bytes);
                else
                    value->reload();
            };
            if (!handed && c.bytes)
                writeFile(QStringLiteral("line.txt"), *c.bytes);
            else if (!handed)
                QFile::remove(path(QStringLiteral("line.txt")));
            takeUp();
            EXPECT_EQ(value->value(), c.value);
            EXPECT_EQ(taken, c.taken);
            EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("line.txt.unreadable-*")}, QDir::Files).size(),
                      c.copied ? 1 : 0);
            // A second look at the same bytes takes nothing again.
            takeUp();
            EXPECT_EQ(taken, c.taken);
        }
    }
}

TEST_F(StoredValueTest, AnEqualValueChangesNothingAndAnEditChangesItInPlace)
{
    auto value = line(dataDir());
    EXPECT_FALSE(value->set(QString()));
    EXPECT_TRUE(value->set(QStringLiteral("a")));
    value->edit([](QString &text) { text.append(QStringLiteral("b")); });
    EXPECT_EQ(value->value(), QStringLiteral("ab"));
    // set and edit leave the saving to the owner.
    EXPECT_FALSE(value->storedFile().saver().isPending());
    value->scheduleSave();
    value->flush();
    EXPECT_EQ(readFile(QStringLiteral("line.txt")), QByteArray("ab\n"));
    EXPECT_TRUE(taken.empty());
}

TEST_F(StoredValueTest, WithoutAFolderEveryStoreReadsAndWritesNothingAndSaysWhy)
{
    // Each changes its store and answers its file after a flush.
    struct Case { const char *name; std::function<const StoredFile *()> changeAndFlush; };
    // Declared outside the lambdas because each returns a pointer into its store, which has to
    // live until the loop has checked it.
    std::unique_ptr<StoredValue<QString>> value;
    std::unique_ptr<NoteStore> note;
    std::unique_ptr<TodoStore> todos;
    std::unique_ptr<TimerStore> timers;
    const Case cases[] = {
        {"a value", [&] {
             value = line(QString());
             value->set(QStringLiteral("a"));
             value->save();
             return &value->storedFile();
         }},
        {"the note", [&] {
             note = std::make_unique<NoteStore>(SaveContext::command(), QString());
             note->setText(QStringLiteral("a"));
             note->flush();
             return &note->storedFile();
         }},
        {"the to-dos", [&] {
             todos = std::make_unique<TodoStore>(SaveContext::command(), QString());
             todos->add(QStringLiteral("a"));
             todos->flush();
             return &todos->storedFile();
         }},
        {"the timers", [&] {
             timers = std::make_unique<TimerStore>(SaveContext::command(), QString());
             timers->start(QStringLiteral("tea"), 60);
             timers->flush();
             return &timers->storedFile();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        const StoredFile *file = c.changeAndFlush();
        EXPECT_EQ(file->saveError(), QStringLiteral("it has no folder"));
        EXPECT_FALSE(file->lastDisk());
        EXPECT_EQ(logLines, QStringList{QStringLiteral("Ombrel: could not save %1: it has no folder").arg(file->file())});
    }
}

} // namespace
