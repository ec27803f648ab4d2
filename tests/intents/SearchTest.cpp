/*
 * Follows search from the data files to the desktop: files become index entries, search terms
 * filter them, and the results are served over D-Bus. The tests first build entries directly, then
 * cover the delayed reindex and the choice between index and files, and end with the GNOME and
 * KRunner calls. SiriIndex::instance() is one object shared by the whole process, so the fixture
 * resets it around each test; otherwise entries and reindex counts would leak from one test into
 * the next.
 */
#include "IntentsFixture.h"

#include "PrivateBus.h"
#include "intents/IntentsBus.h"
#include "intents/IntentsService.h"
#include "intents/SearchProviders.h"
#include "intents/SiriIndex.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace {

const QString kTodos = workspaceFile(QStringLiteral("Personal"), QStringLiteral("todos.json"));

class SearchTest : public IntentsTest
{
protected:
    // The base fixture is set up first and torn down last, so both resets of the index run while
    // it is in place.
    void SetUp() override
    {
        IntentsTest::SetUp();
        SiriIndex::instance().reset();
    }
    void TearDown() override
    {
        SiriIndex::instance().reset();
        IntentsTest::TearDown();
    }

    // Personal: two open to-dos, one done today, one done yesterday; a routine in column 4; an
    // open and a done reminder. Work: a to-do with the same title as one of Personal's.
    void writeData()
    {
        useTwoWorkspaces();
        // "Pay rent" was completed a minute ago and is still indexed; "Old" was completed a day
        // ago and is not.
        writeList(kTodos, QList<TodoItem>{todo("Call the bank"), todo("Buy milk"), todo("Pay rent", true, now().addSecs(-60)),
                                          todo("Old", true, now().addDays(-1))});
        writeList(workspaceFile("w2", "todos.json"), QList<TodoItem>{todo("Call the bank")});
        writeList(workspaceFile("Personal", "routines.json"),
                  QList<RoutineItem>{{QUuid::createUuid(), "Water plants", 4, {"2025-03"}, std::nullopt}});
        writeList(workspaceFile("Personal", "reminders.json"),
                  QList<Reminder>{{QUuid::createUuid(), "Dentist", now().addDays(1), false, std::nullopt},
                                  {QUuid::createUuid(), "Done one", now(), true, now()}});
    }
};

TEST_F(SearchTest, TheIndexHoldsWhatTheNotchShows)
{
    writeData();
    IntentData data(IntentRequest::here(), dataDir());
    // Builds the entries straight from the data, without going through SiriIndex, so no reindex or
    // clock is involved.
    const QList<IndexedItem> items = indexedItems(data);
    QStringList rows;
    for (const IndexedItem &item : items)
        rows << item.type + ": " + item.displayName + " — " + item.contentDescription;
    // Entries are grouped by type and, within the to-dos, by workspace. Eight records are written
    // and six remain: "Old" and the completed reminder "Done one" are left out, while "Pay rent"
    // stays and is marked done.
    EXPECT_EQ(rows, (QStringList{
                        "TodoEntity: Call the bank — To-do this week",
                        "TodoEntity: Buy milk — To-do this week",
                        "TodoEntity: Pay rent — To-do · done",
                        "TodoEntity: Call the bank — To-do this week",
                        "RoutineEntity: Water plants — Monthly routine · week 4 (days 22–31)",
                        "ReminderEntity: Dentist — Reminder · " + Reminder::relativeDueLabel(now().addDays(1)),
                    }));
    // Two entries share the title "Call the bank", so only the id tells them apart. It starts with
    // the workspace's id, which is "w2" for the second workspace.
    EXPECT_NE(items[0].id, items[3].id);
    EXPECT_TRUE(items[0].id.startsWith("Personal/"));
    EXPECT_TRUE(items[3].id.startsWith("w2/"));
    EXPECT_EQ(items[5].dueDate, now().addDays(1));

    // Terms ignore case, and an entry must match all of them: "bank" finds two to-dos, but "bank"
    // with "routine" finds nothing because no entry has both. "monthly" is found in a description.
    // "task" appears in no title or description and still finds the four to-dos, so keywords are
    // searched too. No terms, or a single empty term, find nothing instead of everything.
    const struct
    {
        QStringList terms;
        int count;
    } searches[] = {
        {{"bank"}, 2}, {{"BANK", "call"}, 2}, {{"bank", "routine"}, 0}, {{"monthly"}, 1},
        {{"task"}, 4}, {{"ombrel"}, 6},         {{}, 0},                   {{""}, 0},
    };
    for (const auto &s : searches)
        EXPECT_EQ(searchIds(items, s.terms).size(), s.count) << s.terms.join(' ').toStdString();
    // The search's text never reaches the log, only its length.
    for (const QString &line : logLines)
        EXPECT_FALSE(line.contains("bank", Qt::CaseInsensitive)) << line.toStdString();
    // Only the search for "bank" fits this line: "task" also has 4 characters but gives 4 results,
    // and the other search with 2 results is longer.
    EXPECT_EQ(logLines.filter("search of 4 characters: 2 results").size(), 1) << logLines.join('\n').toStdString();
}

TEST_F(SearchTest, ReindexIsDebouncedOnTheClockAndNeedsTheApp)
{
    writeData();
    SiriIndex &index = SiriIndex::instance();
    // Counted from here, the waits would end at 10, then at 5 + 3 = 8, then at 6 + 3 = 9 seconds.
    // A count of 0 at 8.9 shows that the second wait was replaced, and a count of 1 at 9.1 shows
    // that the third one fired.
    index.schedule(10);
    clock.advanceSeconds(5);
    // A change within the launch wait replaces it.
    index.schedule(3);
    clock.advanceSeconds(1);
    index.schedule(3);
    clock.advanceSeconds(2.9);
    EXPECT_EQ(index.reindexCount(), 0);
    clock.advanceSeconds(0.2);
    EXPECT_EQ(index.reindexCount(), 1);
    // Without a running model the index is emptied.
    EXPECT_TRUE(index.items()->isEmpty());

    startModel();
    const auto before = index.items();
    // Called directly, a reindex happens at once, without the clock moving.
    index.reindex();
    EXPECT_EQ(index.items()->size(), 6);
    // The old snapshot is never changed under a reader.
    EXPECT_TRUE(before->isEmpty());
    EXPECT_EQ(currentSearchItems(dataDir()).size(), 6);
}

TEST_F(SearchTest, WithoutTheAppSearchReadsTheFiles)
{
    // The index was emptied in SetUp, so these six entries can only come from the files.
    writeData();
    EXPECT_EQ(currentSearchItems(dataDir()).size(), 6);
    startModel();
    // The running app answers from its index, built only by a reindex.
    EXPECT_TRUE(currentSearchItems(dataDir()).isEmpty());
}

TEST_F(SearchTest, TheProvidersAnswerOnTheBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    registerSearchBusTypes();
    // Fixed entries replace the data files here, so the expected texts don't depend on the clock.
    const QList<IndexedItem> items{
        {"TodoEntity", "Personal/A", "Call the bank", "To-do this week", {"to-do", "Ombrel"}, std::nullopt},
        {"RoutineEntity", "Personal/B", "Bank statement", "Monthly routine · week 1 (days 1–7)", {"routine"}, std::nullopt},
        {"ReminderEntity", "Personal/C", "Dentist", "Reminder · Today 18:00", {"reminder"}, std::nullopt},
    };
    QStringList opened;
    // The first hook supplies the entries and the second records each tab that is opened. Both
    // capture locals by reference, so items and opened must be declared before the service to
    // outlive it.
    IntentsService service(bus.connection("service"), IntentsService::Mode::App, dataDir(),
                           {[&items] { return items; }, [&opened](const QString &tab) { opened << tab; }});
    ASSERT_TRUE(service.start());
    QDBusConnection client = bus.connection("client");
    const auto call = [&client](const QString &path, const QString &interface, const QString &method, const QVariantList &args) {
        QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, path, interface, method);
        message.setArguments(args);
        // The service runs in this same thread, so the wait has to keep the event loop going. A
        // plain blocking call would stop the service from answering and end in the timeout.
        return client.call(message, QDBus::BlockWithGui, 10000);
    };
    const QString gnome = "org.gnome.Shell.SearchProvider2";
    const QDBusMessage initial = call(kSearchProviderPath, gnome, "GetInitialResultSet", {QStringList{"bank"}});
    ASSERT_EQ(initial.type(), QDBusMessage::ReplyMessage) << initial.errorMessage().toStdString();
    EXPECT_EQ(initial.arguments().at(0).toStringList(), (QStringList{"Personal/A", "Personal/B"}));
    // A subsearch narrows the earlier results: "month" is part of "Monthly" in B's description,
    // and A has no such text.
    const QDBusMessage sub = call(kSearchProviderPath, gnome, "GetSubsearchResultSet",
                                  {QStringList{"Personal/A", "Personal/B"}, QStringList{"bank", "month"}});
    EXPECT_EQ(sub.arguments().at(0).toStringList(), QStringList{"Personal/B"});
    // An id that is not among the entries is left out of the answer, so two ids give one map.
    const QDBusMessage metas = call(kSearchProviderPath, gnome, "GetResultMetas", {QStringList{"Personal/C", "gone"}});
    ASSERT_EQ(metas.signature(), "aa{sv}");
    QList<QVariantMap> maps;
    qvariant_cast<QDBusArgument>(metas.arguments().at(0)) >> maps;
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps[0].value("name").toString(), "Dentist");
    EXPECT_EQ(maps[0].value("description").toString(), "Reminder · Today 18:00");
    // The last argument is unsigned so that it is sent as D-Bus type u; a plain 0 would go out as
    // i and not match the method's signature.
    call(kSearchProviderPath, gnome, "ActivateResult", {QString("Personal/B"), QStringList{"bank"}, 0u});
    call(kSearchProviderPath, gnome, "LaunchSearch", {QStringList{"bank"}, 0u});

    const QDBusMessage match = call(kKRunnerPath, "org.kde.krunner1", "Match", {QString("dentist")});
    ASSERT_EQ(match.signature(), "a(sssida{sv})") << match.errorMessage().toStdString();
    QList<KRunnerMatch> matches;
    qvariant_cast<QDBusArgument>(match.arguments().at(0)) >> matches;
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].id, "Personal/C");
    EXPECT_EQ(matches[0].properties.value("subtext").toString(), "Reminder · Today 18:00");
    call(kKRunnerPath, "org.kde.krunner1", "Run", {QString("Personal/C"), QString()});
    call(kKRunnerPath, "org.kde.krunner1", "Run", {QString("Personal/A"), QString()});
    // One tab per call, in order: routine B opens "routines", LaunchSearch opens "home", reminder
    // C opens "reminders" and to-do A opens "home".
    EXPECT_EQ(opened, (QStringList{"routines", "home", "reminders", "home"}));
}

} // namespace
