/*
 * Drives the intents service over a private bus, with client and service in one process, and
 * checks the replies, the files on disk and the stores in memory. Client and service share a
 * thread, so a wait for a reply must run the event loop or the service couldn't answer. The first
 * tests cover replies, errors, ownership of the name and the idle exit. The later fixtures build
 * on one another and add the app's model, another process that holds the folder's lock, and a
 * writer whose disk is stuck or full.
 */
#include "IntentsFixture.h"

#include "LockHolder.h"
#include "PrivateBus.h"
#include "SmallDisk.h"
#include "StuckDisk.h"
#include "intents/IntentsBus.h"
#include "intents/IntentsService.h"
#include "intents/ShortcutRunner.h"
#include "store/SaveWriter.h"
#include "store/TodoStore.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// Each test gets a new fixture and so a bus of its own. The client has a connection apart from the
// services', so calls go through the bus and reach whoever owns the name.
class IntentsBusTest : public IntentsTest
{
protected:
    void SetUp() override
    {
        IntentsTest::SetUp();
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on without
        // a bus.
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        registerIntentsBusTypes();
        client = bus.connection(QStringLiteral("client"));
    }

    // Gives up after 10 s. A timeout comes back as an error message like any other, so callers
    // check the type before they read the arguments.
    QDBusMessage call(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath,
                                                              QStringLiteral("com.velmor.tolvane.Intents1"), method);
        message.setArguments(arguments);
        // The service answers on this thread, so the wait must keep the event loop running.
        return client.call(message, QDBus::BlockWithGui, 10000);
    }

    QDBusMessage perform(const QString &intent, const QVariantMap &parameters = {})
    {
        return call(QStringLiteral("Perform"), {intent, parameters});
    }

    // Qt hands over an array of maps undecoded, as a QDBusArgument; streaming it out does the
    // decoding. Use it only on a value with the signature aa{sv}.
    static QList<QVariantMap> maps(const QVariant &value)
    {
        QList<QVariantMap> out;
        qvariant_cast<QDBusArgument>(value) >> out;
        return out;
    }

    // Declared before the client, so that it is destroyed after it.
    PrivateBus bus;
    // QDBusConnection has no default constructor. This stands for an unconnected one until SetUp
    // replaces it.
    QDBusConnection client{QStringLiteral("unset")};
};

TEST_F(IntentsBusTest, PerformAnswersDialogAndValueOrTheError)
{
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(service.start());

    // The spaces around the text are trimmed before it is saved and spoken.
    const QDBusMessage added = perform("AddTodoIntent", {{"text", " Call the bank "}});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    // The signature is checked first: a string for the dialog, then the value inside a variant,
    // which has to be unwrapped before the map can be read.
    ASSERT_EQ(added.signature(), "sv");
    EXPECT_EQ(added.arguments().at(0).toString(), "Added \"Call the bank\" to your to-dos.");
    QVariantMap entity;
    qvariant_cast<QDBusArgument>(added.arguments().at(1).value<QDBusVariant>().variant()) >> entity;
    EXPECT_EQ(entity.value("title").toString(), "Call the bank");
    // The to-do is already in the file when the reply arrives, with no further wait.
    EXPECT_EQ(readList<TodoItem>(workspaceFile("Personal", "todos.json")).size(), 1);

    const QDBusMessage shown = perform("ShowTodosIntent");
    ASSERT_EQ(shown.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(maps(shown.arguments().at(1).value<QDBusVariant>().variant()).size(), 1);

    // The id goes back just as the first reply gave it, so ids in answers must work as parameters.
    // D-Bus has no null, so an intent without a value still sends a variant, holding an empty
    // string.
    const QDBusMessage none = perform("CompleteTodoIntent", {{"todo", entity.value("id")}});
    EXPECT_EQ(none.arguments().value(0).toString(), "Done: Call the bank.");
    EXPECT_EQ(none.arguments().value(1).value<QDBusVariant>().variant().toString(), "");

    // The error name tells the cases apart: a text of spaces was given but is empty once trimmed
    // (Failed), a missing one is asked for (NeedsValue), and a number or an unknown intent is a
    // bad call (InvalidArgs). StartFocusIntent fails because no app is running here.
    const struct
    {
        const char *intent;
        QVariantMap parameters;
        QString error;
        QString message;
    } failures[] = {
        {"AddTodoIntent", {{"text", "  "}}, "com.velmor.tolvane.Error.Failed", "The to-do is empty."},
        {"AddTodoIntent", {}, "com.velmor.tolvane.Error.NeedsValue", "What's the to-do?"},
        {"AddTodoIntent", {{"text", 4}}, "org.freedesktop.DBus.Error.InvalidArgs", "The parameter \"text\" has the wrong type."},
        {"Garden", {}, "org.freedesktop.DBus.Error.InvalidArgs", "There's no intent called \"Garden\"."},
        {"StartFocusIntent", {}, "com.velmor.tolvane.Error.Failed", "Open Ombrel first."},
    };
    for (const auto &f : failures) {
        const QDBusMessage reply = perform(QString::fromUtf8(f.intent), f.parameters);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << f.intent;
        EXPECT_EQ(reply.errorName(), f.error) << f.intent;
        EXPECT_EQ(reply.errorMessage(), f.message);
    }
}

TEST_F(IntentsBusTest, EntityMethodsAnswerListsOfMaps)
{
    writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{todo("Call the bank"), todo("Buy milk")});
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(service.start());
    const QDBusMessage suggested = call("SuggestedEntities", {QStringLiteral("TodoEntity")});
    // Checked before maps() decodes the argument, which relies on this signature.
    ASSERT_EQ(suggested.signature(), "aa{sv}") << suggested.errorMessage().toStdString();
    const auto all = maps(suggested.arguments().at(0));
    // Must be fatal, because all[0] is used for the look-up by id.
    ASSERT_EQ(all.size(), 2);
    const QDBusMessage matching = call("EntitiesMatching", {QStringLiteral("TodoEntity"), QStringLiteral("MILK")});
    // value(0) gives an empty map when nothing matched, so a miss fails the comparison and doesn't
    // crash.
    EXPECT_EQ(maps(matching.arguments().at(0)).value(0).value("title").toString(), "Buy milk");
    const QDBusMessage byId = call("Entities", {QStringLiteral("TodoEntity"), QStringList{all[0].value("id").toString()}});
    EXPECT_EQ(maps(byId.arguments().at(0)).size(), 1);
    const QDBusMessage unknown = call("SuggestedEntities", {QStringLiteral("GardenEntity")});
    EXPECT_EQ(unknown.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
}

// Each service has its own connection, because the bus gives a name to a connection, not to an
// object in the process.
TEST_F(IntentsBusTest, TheAppTakesTheNameFromAHeadlessServiceWhichThenStops)
{
    IntentsService headless(bus.connection(QStringLiteral("headless")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(headless.start());
    bool lost = false;
    QObject::connect(&headless, &IntentsService::nameLost, [&lost] { lost = true; });
    IntentsService second(bus.connection(QStringLiteral("second")), IntentsService::Mode::Headless, dataDir());
    QString error;
    // A second headless service may not push out the first; only one in App mode does that, below.
    EXPECT_FALSE(second.start(&error));
    EXPECT_EQ(error, "Another program owns com.velmor.tolvane.");

    IntentsService app(bus.connection(QStringLiteral("app")), IntentsService::Mode::App, dataDir());
    ASSERT_TRUE(app.start(&error)) << error.toStdString();
    // The loss is reported by a signal from the bus, so it arrives only while events run.
    EXPECT_TRUE(QTest::qWaitFor([&lost] { return lost; }, 5000));
    EXPECT_FALSE(headless.ownsName());
    // Asks the bus itself who owns the name, apart from what the services believe. It needs
    // bus.connection to give the same connection for the same name.
    EXPECT_EQ(client.interface()->serviceOwner(kIntentsBusName).value(),
              bus.connection(QStringLiteral("app")).baseService());
}

TEST_F(IntentsBusTest, AHeadlessServiceEndsAfterThirtyQuietSeconds)
{
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(service.start());
    // A count and not a flag, so that a second call of the callback would show too.
    int idle = 0;
    service.setIdleExit(30000, [&idle] { ++idle; });
    // The call at 20 s starts the 30 s over. At 40 s only 20 quiet seconds have passed, and at 50
    // s (20 + 30) the callback runs. The fixture's clock is moved by hand, so the test doesn't
    // really wait.
    clock.advanceSeconds(20);
    perform("ShowNoteIntent");
    clock.advanceSeconds(20);
    EXPECT_EQ(idle, 0);
    clock.advanceSeconds(10);
    EXPECT_EQ(idle, 1);
}

} // namespace

namespace {

TEST_F(IntentsBusTest, AssistantSchemaMethodsServeBesideIntents)
{
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(service.start());
    // Does what call() does, but on the other interface of the same object.
    const auto assistant = [this](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath,
                                                              QStringLiteral("com.velmor.tolvane.Assistant1"), method);
        message.setArguments(arguments);
        return client.call(message, QDBus::BlockWithGui, 10000);
    };

    const QDBusMessage created = assistant("CreateReminder", {QVariantMap{{"title", "Water plants"}}});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    QVariantMap entity;
    // Here the map is the argument itself, with no variant around it as in Perform's answer.
    qvariant_cast<QDBusArgument>(created.arguments().at(0)) >> entity;
    const QString id = entity.value("id").toString();
    // These ids are divided by bars and name the list as well, unlike the "Personal/UUID" form of
    // the intents' entities. A reminder made without a date lands among the to-dos.
    EXPECT_TRUE(id.startsWith("Personal|todos|")) << id.toStdString();

    const QDBusMessage found = assistant("Reminders", {QStringList{id}});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    const QList<QVariantMap> reminders = maps(found.arguments().at(0));
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.at(0).value("title").toString(), "Water plants");

    // The id is found, but it belongs to a to-do, which can't take a date, so the whole update is
    // refused.
    const QDBusMessage refused = assistant("UpdateReminder", {QVariantMap{{"target", id}, {"dueDate", QVariantMap{{"day", 3}}}}});
    EXPECT_EQ(refused.errorName(), "com.velmor.tolvane.Error.Failed");
    EXPECT_EQ(refused.errorMessage(), "To-dos in the notch have no date. Put it in Reminders to set a time.");

    // The Intents1 interface on the same object still answers.
    EXPECT_EQ(perform("AddTodoIntent", {{"text", "Second"}}).type(), QDBusMessage::ReplyMessage);
}

} // namespace

namespace {

// In the app, whose stores only try the lock (the fake model's are the app's), an intent that
// only reads answers at once while another process holds the lock; one that writes waits for it
// between events, and either does its change once the lock is let go or says who held it.
class IntentsUnderALockTest : public IntentsBusTest
{
};

TEST_F(IntentsUnderALockTest, AReadAnswersAtOnceAndAChangeWaitsForTheLockOrSaysWhoHoldsIt)
{
    writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{todo("Call the bank")});
    startModel();
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::App, dataDir());
    ASSERT_TRUE(service.start());
    LockHolder holder(dataDir());
    ASSERT_TRUE(holder.start()) << holder.error().toStdString();

    // Not a measure of speed: a read that waited for the lock would take its whole bound.
    QElapsedTimer reading;
    reading.start();
    const QDBusMessage shown = perform("ShowTodosIntent");
    EXPECT_LT(reading.elapsed(), DataFolderLock::momentMs);
    ASSERT_EQ(shown.type(), QDBusMessage::ReplyMessage) << shown.errorMessage().toStdString();
    EXPECT_TRUE(shown.arguments().at(0).toString().contains("Call the bank"));

    // Let go a moment after the change came: the change is made and answered then.
    QTimer::singleShot(1500, [&holder] { holder.release(); });
    // The wait inside perform runs events, so the timer set above fires during this call and lets
    // go of the lock after 1.5 s, well within the 10 s limit.
    const QDBusMessage added = perform("AddTodoIntent", {{"text", "Buy milk"}});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    EXPECT_EQ(added.arguments().at(0).toString(), "Added \"Buy milk\" to your to-dos.");
    EXPECT_EQ(readList<TodoItem>(workspaceFile("Personal", "todos.json")).size(), 2);

    // The first holder has let go by now, so a second one can take the lock, this time for good.
    LockHolder stuck(dataDir());
    ASSERT_TRUE(stuck.start()) << stuck.error().toStdString();
    QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath,
                                                          QStringLiteral("com.velmor.tolvane.Intents1"), "Perform");
    message.setArguments({QStringLiteral("AddTodoIntent"), QVariantMap{{"text", "Never"}}});
    // The client must wait longer than the service does. With the 10 s of call(), its own timeout
    // could come first and hide the service's answer.
    const QDBusMessage refused = client.call(message, QDBus::BlockWithGui, DataFolderLock::giveUpMs + 10000);
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), "com.velmor.tolvane.Error.Failed");
    // The message has to name the very process that holds the lock, so the expected text takes its
    // pid from the holder.
    EXPECT_EQ(refused.errorMessage(),
              QStringLiteral("Couldn't change anything: the data folder has been in use by process %1 (flock) for over 10 seconds.")
                  .arg(stuck.pid()));
    // Still the two from before: the refused change left nothing behind.
    EXPECT_EQ(readList<TodoItem>(workspaceFile("Personal", "todos.json")).size(), 2);
}

TEST_F(IntentsUnderALockTest, AToDoTheCommandRemovedAMomentAgoIsGoneForTheAppsIntents)
{
    const TodoItem target = todo("Call the bank");
    const TodoItem other = todo("Buy milk");
    const QString targetId = entityId("Personal", target.id);
    const struct
    {
        const char *intent;
        QVariantMap parameters;
    } cases[] = {
        {"CompleteTodoIntent", {{"todo", targetId}}},
        {"EditTodoIntent", {{"todo", targetId}, {"text", "Call mum"}}},
        {"RemoveTodoIntent", {{"todo", targetId}}},
    };
    // One service serves all the cases, while the model is started anew in each round.
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::App, dataDir());
    ASSERT_TRUE(service.start());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.intent);
        // Each round starts again from both to-dos, since the command takes the first one out of
        // the file.
        writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{target, other});
        FakeIntentModel &model = startModel();
        // The app has the to-do loaded, as a panel on screen does.
        ASSERT_EQ(model.space(model.current)->todos().items().size(), 2);

        // Number 1 is the target, the first in the list. The file loses it while the app's store
        // still holds it from the check above.
        const NotchResult removed = run({"todo", "remove", "1"});
        ASSERT_EQ(removed.status, 0) << removed;
        const QDBusMessage reply = perform(QString::fromUtf8(c.intent), c.parameters);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << reply.arguments().value(0).toString().toStdString();
        EXPECT_EQ(reply.errorMessage(), "That to-do isn't in the notch anymore.");
        // After the removal the other to-do stands where the target was. An intent that went by
        // position or by the app's old list would remove, rename or complete it.
        const auto left = readList<TodoItem>(workspaceFile("Personal", "todos.json"));
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.first().title, other.title);
        EXPECT_FALSE(left.first().isDone);
        // Drops this round's model, so that the next one loads the list written afresh.
        setRunningModel({});
    }
}

} // namespace

namespace {

// In the app with its writer: a writing intent's request runs on the writer, behind the saves
// handed over before it, and is answered once its change was saved or refused, while the app's
// thread goes on with its events.
class IntentsOnTheWriterTest : public IntentsUnderALockTest
{
protected:
    // The order matters. The service goes first, as it works with the model and the writer; the
    // writer goes last, as the model was only given a pointer to it.
    void TearDown() override
    {
        service.reset();
        IntentsUnderALockTest::TearDown();
        writer.reset();
    }

    // The app with one to-do, its writer and its service; gives the panel's to-dos.
    TodoStore &startApp(SaveWriter::Write write = {})
    {
        // Written before the model starts, so that its stores find it when they load.
        writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{todo("Call the bank")});
        // Only startWithAStuckSave passes a write function; the other tests leave it empty.
        writer = std::make_unique<SaveWriter>(std::move(write));
        app = &startModel(writer.get());
        service.emplace(bus.connection(QStringLiteral("service")), IntentsService::Mode::App, dataDir());
        // Not an ASSERT, which can't leave a function that returns a reference.
        EXPECT_TRUE(service->start());
        return app->space(app->current)->todos();
    }

    // Sends the call and returns at once. Its 30 s limit is longer than the 20 s that answer()
    // waits, so a slow service shows up there first.
    QDBusPendingCall callLater(const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath, interface, method);
        message.setArguments(arguments);
        return client.asyncCall(message, 30000);
    }
    QDBusPendingCall performLater(const QString &intent, const QVariantMap &parameters)
    {
        return callLater(QStringLiteral("com.velmor.tolvane.Intents1"), QStringLiteral("Perform"), {intent, parameters});
    }
    QDBusPendingCall assistantLater(const QString &method, const QVariantList &arguments)
    {
        return callLater(QStringLiteral("com.velmor.tolvane.Assistant1"), method, arguments);
    }
    // Runs the events until the call is answered (or 20 s).
    static QDBusMessage answer(const QDBusPendingCall &pending)
    {
        // Runs events for at most 20 ms at a time, so that the deadline is looked at again. If it
        // passes, reply() gives an invalid message, and the caller's check of the type fails.
        QDeadlineTimer deadline(20000);
        while (!pending.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pending.reply();
    }

    // What was saved, where shown() below gives what the panel's store holds in memory. Tests
    // compare both, since a change could be kept in one and missing from the other.
    QStringList onDisk() const
    {
        QStringList out;
        for (const TodoItem &item : readList<TodoItem>(workspaceFile("Personal", "todos.json")))
            out.append(item.title);
        return out;
    }
    static QStringList shown(const TodoStore &todos)
    {
        QStringList out;
        for (const TodoItem &item : todos.items())
            out.append(item.title);
        return out;
    }

    // The app's shortcut prompt, answering "Buy milk" to whatever it asks, in the queue of the
    // service's writing intents; what it tells lands in `told`.
    std::unique_ptr<ShortcutRunner> shortcuts(QStringList &told)
    {
        // The runner keeps a reference to `told` and a pointer to the service's queue, so both
        // must outlive it, and startApp must have run before.
        return std::make_unique<ShortcutRunner>(
            dataDir(),
            ShortcutRunner::Hooks{[](const QString &, const IntentParameter &, ShortcutRunner::Answer answer) {
                                      // The answer is given before the prompt returns, so the
                                      // tests never wait for somebody to type.
                                      answer(QVariant(QStringLiteral("Buy milk")));
                                  },
                                  [&told](const QString &title, const QString &body) { told.append(title + " | " + body); }},
            &service->writes());
    }
    // The shortcut whose messages are titled "Add a To-do". It has to follow if that shortcut's
    // number changes.
    static constexpr int kAddTodo = 2;

    // The app whose own save of "Typed in the panel" is stuck on the disk. Were the app's
    // thread to wait for the disk, what it answers meanwhile would come only once the disk
    // lets go by itself, after `seconds` (8 s).
    TodoStore &startWithAStuckSave(StuckDisk &disk, int seconds = 8)
    {
        TodoStore &todos = startApp(disk.write());
        // Adding changes only the store's memory for now. The save comes due after the scheduler's
        // delay, so the clock is moved by just that much to hand it to the writer.
        todos.add("Typed in the panel");
        clock.advance(SaveScheduler::defaultDelayMs);
        // The caller asserts that the disk holds it.
        static_cast<void>(QTest::qWaitFor([&disk] { return disk.holding(); }, 5000));
        disk.letGoAfter(std::chrono::seconds(seconds));
        return todos;
    }

    // Made in startApp and not in the constructor, since the list must be on disk first; the
    // pointer also lets TearDown choose when it ends.
    std::unique_ptr<SaveWriter> writer;
    // Not owned, and null until startApp has run.
    FakeIntentModel *app = nullptr;
    std::optional<IntentsService> service;
};

TEST_F(IntentsOnTheWriterTest, AChangeWaitsBehindAStuckDiskWhileTheAppAnswersAndIsAnsweredOnceSaved)
{
    StuckDisk disk;
    TodoStore &todos = startWithAStuckSave(disk);
    ASSERT_TRUE(disk.holding());

    // Both changes are sent without waiting, and the read follows on the same connection. The bus
    // keeps that order, so once the read is answered the service has received the changes too:
    // unfinished means held up, not unseen.
    const QDBusPendingCall added = performLater("AddTodoIntent", {{"text", "Buy milk"}});
    const QDBusPendingCall created = assistantLater("CreateReminder", {QVariantMap{{"title", "Water plants"}}});
    const QDBusMessage read = perform("ShowTodosIntent");
    // Asked after the read was answered. Were the disk free by now, the answer might have waited
    // for it and would prove nothing.
    EXPECT_TRUE(disk.stuck());
    EXPECT_FALSE(added.isFinished());
    EXPECT_FALSE(created.isFinished());
    ASSERT_EQ(read.type(), QDBusMessage::ReplyMessage) << read.errorMessage().toStdString();
    // This to-do isn't saved yet, so the read must come from the app's memory and not from the
    // file.
    EXPECT_TRUE(read.arguments().at(0).toString().contains("Typed in the panel"));

    disk.letGo();
    const QDBusMessage addReply = answer(added);
    ASSERT_EQ(addReply.type(), QDBusMessage::ReplyMessage) << addReply.errorMessage().toStdString();
    EXPECT_EQ(addReply.arguments().at(0).toString(), "Added \"Buy milk\" to your to-dos.");
    const QDBusMessage createReply = answer(created);
    ASSERT_EQ(createReply.type(), QDBusMessage::ReplyMessage) << createReply.errorMessage().toStdString();
    QVariantMap entity;
    qvariant_cast<QDBusArgument>(createReply.arguments().at(0)) >> entity;
    EXPECT_EQ(entity.value("title").toString(), "Water plants");

    // Saved in the order handed over: the panel's own save first, then the two changes as they
    // were sent.
    const QStringList all{"Call the bank", "Typed in the panel", "Buy milk", "Water plants"};
    EXPECT_EQ(onDisk(), all);
    // The panel shows what was kept.
    EXPECT_EQ(shown(todos), all);
}

// A disk stuck past the callers' patience: each writing intent is answered within 10 s that the
// disk isn't answering and its change will be saved when it does, never that it failed, and the
// change lands once the disk answers.
TEST_F(IntentsOnTheWriterTest, AChangeHeldUpByTheDiskIsAnsweredWithinTenSecondsThatItWillBeSavedAndThenIs)
{
    StuckDisk disk;
    // Has to stay stuck for longer than the 10 s the answers may take. With the usual 8 s the disk
    // could let go first, and the changes would simply be answered as saved.
    TodoStore &todos = startWithAStuckSave(disk, 30);
    ASSERT_TRUE(disk.holding());

    // Started before the first change is sent, so the limit holds for the three together and not
    // for one after the other.
    QElapsedTimer waited;
    waited.start();
    const QDBusPendingCall added = performLater("AddTodoIntent", {{"text", "Buy milk"}});
    // A second kind of change, because the answer names what will be saved: the note here, the
    // to-do above.
    const QDBusPendingCall noted = performLater("AddToNoteIntent", {{"text", "Call the plumber"}});
    QStringList told;
    const auto runner = shortcuts(told);
    ASSERT_TRUE(runner->run(kAddTodo));
    const QDBusMessage addReply = answer(added);
    EXPECT_LT(waited.elapsed(), 10000);
    // A normal reply and not an error: a caller told of a failure might send the change again, and
    // it would be saved twice.
    ASSERT_EQ(addReply.type(), QDBusMessage::ReplyMessage) << addReply.errorMessage().toStdString();
    EXPECT_EQ(addReply.arguments().at(0).toString(), "The disk isn't answering. The to-do will be saved when it does.");
    const QDBusMessage noteReply = answer(noted);
    ASSERT_EQ(noteReply.type(), QDBusMessage::ReplyMessage) << noteReply.errorMessage().toStdString();
    EXPECT_EQ(noteReply.arguments().at(0).toString(), "The disk isn't answering. The note will be saved when it does.");
    // The shortcut's outcome comes through the runner's hook and not over the bus, so there is no
    // pending call to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 10000));
    EXPECT_LT(waited.elapsed(), 10000);
    EXPECT_EQ(told, QStringList{"Add a To-do | The disk isn't answering. The to-do will be saved when it does."});
    // Shows that the three answers were given during the hold-up and not because it ended.
    EXPECT_TRUE(disk.stuck());

    disk.letGo();
    // "Buy milk" stands twice, once from the bus and once from the shortcut.
    const QStringList all{"Call the bank", "Typed in the panel", "Buy milk", "Buy milk"};
    // The calls were already answered, so no reply marks the saving. File and panel are polled
    // until both have the changes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return onDisk() == all && shown(todos) == all; }, 20000)) << onDisk().join('|').toStdString();
    // The shortcut isn't told a second time once its change is saved.
    EXPECT_EQ(told.size(), 1);
}

TEST_F(IntentsOnTheWriterTest, AShortcutsChangeWaitsItsTurnBehindAStuckDiskAndIsToldOnceSaved)
{
    StuckDisk disk;
    TodoStore &todos = startWithAStuckSave(disk);
    ASSERT_TRUE(disk.holding());

    QStringList told;
    const auto runner = shortcuts(told);
    ASSERT_TRUE(runner->run(kAddTodo));
    // The bus's change after it comes after it.
    const QDBusPendingCall added = performLater("AddTodoIntent", {{"text", "Call mum"}});
    // Answered while both changes wait. It was sent after the bus's change, so the service has
    // received that one by now.
    const QDBusMessage read = perform("ShowTodosIntent");
    ASSERT_EQ(read.type(), QDBusMessage::ReplyMessage) << read.errorMessage().toStdString();
    // The disk must still be stuck here, or the silence checked below would say nothing about
    // waiting.
    EXPECT_TRUE(disk.stuck());
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    EXPECT_FALSE(added.isFinished());

    disk.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 20000));
    EXPECT_EQ(told, QStringList{"Add a To-do | Added \"Buy milk\" to your to-dos."});
    const QDBusMessage addReply = answer(added);
    ASSERT_EQ(addReply.type(), QDBusMessage::ReplyMessage) << addReply.errorMessage().toStdString();
    // "Buy milk" comes before "Call mum": shortcuts and bus calls share one queue and are taken in
    // the order they came.
    const QStringList all{"Call the bank", "Typed in the panel", "Buy milk", "Call mum"};
    EXPECT_EQ(onDisk(), all);
    EXPECT_EQ(shown(todos), all);
}

TEST_F(IntentsOnTheWriterTest, OnAFullDiskTheAnswerGivesTheReasonAndTheChangeIsNeitherShownNorSavedLater)
{
    // Mounted before anything else, so that the workspaces and the to-dos written next lie on the
    // small disk. It is filled only after startApp, whose own list still needs room.
    SmallDisk small(dataDir());
    ASSERT_TRUE(small.mount());
    writeWorkspaces({{QStringLiteral("Personal"), QStringLiteral("Personal")}});
    TodoStore &todos = startApp();
    ASSERT_TRUE(small.fill());

    // Both calls are sent while this table is built, so the second already waits when the first is
    // answered. The loop only collects the answers.
    const struct
    {
        const char *name;
        QDBusPendingCall call;
    } cases[] = {
        {"Intents1", performLater("AddTodoIntent", {{"text", "Buy milk"}})},
        {"Assistant1", assistantLater("CreateReminder", {QVariantMap{{"title", "Water plants"}}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QDBusMessage reply = answer(c.call);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), "com.velmor.tolvane.Error.Failed");
        // The reason is the system's own text for a full disk, and the file is named without its
        // folder.
        EXPECT_EQ(reply.errorMessage(), "Couldn't save todos.json: No space left on device.");
    }
    // The shortcut prompt's change is told the same reason.
    QStringList told;
    const auto runner = shortcuts(told);
    ASSERT_TRUE(runner->run(kAddTodo));
    ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 20000));
    EXPECT_EQ(told, QStringList{"Add a To-do | Couldn't save todos.json: No space left on device."});
    // A refused change must be gone from both places. If the panel kept it, the next save of its
    // list would write it after all.
    EXPECT_EQ(onDisk(), QStringList{"Call the bank"});
    EXPECT_EQ(shown(todos), QStringList{"Call the bank"});

    // With room again, the next change is saved alone: the refused ones never are.
    small.free();
    // This save would bring back a refused change still held anywhere, so the exact list is
    // compared and not just the new title.
    const QDBusMessage later = answer(performLater("AddTodoIntent", {{"text", "Later"}}));
    ASSERT_EQ(later.type(), QDBusMessage::ReplyMessage) << later.errorMessage().toStdString();
    EXPECT_EQ(onDisk(), (QStringList{"Call the bank", "Later"}));
    EXPECT_EQ(shown(todos), (QStringList{"Call the bank", "Later"}));
}

TEST_F(IntentsOnTheWriterTest, AnAssistantChangeWaitsForTheLockBetweenEventsAndIsMadeOnceItIsLetGo)
{
    TodoStore &todos = startApp();
    LockHolder holder(dataDir());
    ASSERT_TRUE(holder.start()) << holder.error().toStdString();

    // Sent without waiting, since it can't be answered before the lock is let go further down.
    const QDBusPendingCall created = assistantLater("CreateNote", {QVariantMap{{"content", "Eggs"}}});
    // Reads go on meanwhile.
    const QDBusMessage read = perform("ShowTodosIntent");
    ASSERT_EQ(read.type(), QDBusMessage::ReplyMessage) << read.errorMessage().toStdString();
    EXPECT_FALSE(created.isFinished());
    // The note has no file yet, so a change that didn't wait for the lock would show here.
    EXPECT_FALSE(QFileInfo::exists(path(workspaceFile("Personal", "note.json"))));

    holder.release();
    const QDBusMessage reply = answer(created);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // Once the reply is there, the app's own note has the text with no further wait, and the
    // to-dos are as they were.
    EXPECT_EQ(app->space(app->current)->note().text(), "Eggs");
    EXPECT_EQ(shown(todos), QStringList{"Call the bank"});
}

} // namespace
