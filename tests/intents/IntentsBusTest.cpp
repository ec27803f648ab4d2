#include "IntentsFixture.h"

#include "LockHolder.h"
#include "PrivateBus.h"
#include "intents/IntentsBus.h"
#include "intents/IntentsService.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

class IntentsBusTest : public IntentsTest
{
protected:
    void SetUp() override
    {
        IntentsTest::SetUp();
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        registerIntentsBusTypes();
        client = bus.connection(QStringLiteral("client"));
    }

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

    static QList<QVariantMap> maps(const QVariant &value)
    {
        QList<QVariantMap> out;
        qvariant_cast<QDBusArgument>(value) >> out;
        return out;
    }

    PrivateBus bus;
    QDBusConnection client{QStringLiteral("unset")};
};

TEST_F(IntentsBusTest, PerformAnswersDialogAndValueOrTheError)
{
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(service.start());

    const QDBusMessage added = perform("AddTodoIntent", {{"text", " Call the bank "}});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    ASSERT_EQ(added.signature(), "sv");
    EXPECT_EQ(added.arguments().at(0).toString(), "Added \"Call the bank\" to your to-dos.");
    QVariantMap entity;
    qvariant_cast<QDBusArgument>(added.arguments().at(1).value<QDBusVariant>().variant()) >> entity;
    EXPECT_EQ(entity.value("title").toString(), "Call the bank");
    EXPECT_EQ(readList<TodoItem>(workspaceFile("Personal", "todos.json")).size(), 1);

    const QDBusMessage shown = perform("ShowTodosIntent");
    ASSERT_EQ(shown.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(maps(shown.arguments().at(1).value<QDBusVariant>().variant()).size(), 1);

    const QDBusMessage none = perform("CompleteTodoIntent", {{"todo", entity.value("id")}});
    EXPECT_EQ(none.arguments().value(0).toString(), "Done: Call the bank.");
    EXPECT_EQ(none.arguments().value(1).value<QDBusVariant>().variant().toString(), "");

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
    ASSERT_EQ(suggested.signature(), "aa{sv}") << suggested.errorMessage().toStdString();
    const auto all = maps(suggested.arguments().at(0));
    ASSERT_EQ(all.size(), 2);
    const QDBusMessage matching = call("EntitiesMatching", {QStringLiteral("TodoEntity"), QStringLiteral("MILK")});
    EXPECT_EQ(maps(matching.arguments().at(0)).value(0).value("title").toString(), "Buy milk");
    const QDBusMessage byId = call("Entities", {QStringLiteral("TodoEntity"), QStringList{all[0].value("id").toString()}});
    EXPECT_EQ(maps(byId.arguments().at(0)).size(), 1);
    const QDBusMessage unknown = call("SuggestedEntities", {QStringLiteral("GardenEntity")});
    EXPECT_EQ(unknown.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
}

TEST_F(IntentsBusTest, TheAppTakesTheNameFromAHeadlessServiceWhichThenStops)
{
    IntentsService headless(bus.connection(QStringLiteral("headless")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(headless.start());
    bool lost = false;
    QObject::connect(&headless, &IntentsService::nameLost, [&lost] { lost = true; });
    IntentsService second(bus.connection(QStringLiteral("second")), IntentsService::Mode::Headless, dataDir());
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_EQ(error, "Another program owns com.velmor.tolvane.");

    IntentsService app(bus.connection(QStringLiteral("app")), IntentsService::Mode::App, dataDir());
    ASSERT_TRUE(app.start(&error)) << error.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&lost] { return lost; }, 5000));
    EXPECT_FALSE(headless.ownsName());
    EXPECT_EQ(client.interface()->serviceOwner(kIntentsBusName).value(),
              bus.connection(QStringLiteral("app")).baseService());
}

TEST_F(IntentsBusTest, AHeadlessServiceEndsAfterThirtyQuietSeconds)
{
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::Headless, dataDir());
    ASSERT_TRUE(service.start());
    int idle = 0;
    service.setIdleExit(30000, [&idle] { ++idle; });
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
    const auto assistant = [this](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath,
                                                              QStringLiteral("com.velmor.tolvane.Assistant1"), method);
        message.setArguments(arguments);
        return client.call(message, QDBus::BlockWithGui, 10000);
    };

    const QDBusMessage created = assistant("CreateReminder", {QVariantMap{{"title", "Water plants"}}});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    QVariantMap entity;
    qvariant_cast<QDBusArgument>(created.arguments().at(0)) >> entity;
    const QString id = entity.value("id").toString();
    EXPECT_TRUE(id.startsWith("Personal|todos|")) << id.toStdString();

    const QDBusMessage found = assistant("Reminders", {QStringList{id}});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    const QList<QVariantMap> reminders = maps(found.arguments().at(0));
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.at(0).value("title").toString(), "Water plants");

    const QDBusMessage refused = assistant("UpdateReminder", {QVariantMap{{"target", id}, {"dueDate", QVariantMap{{"day", 3}}}}});
    EXPECT_EQ(refused.errorName(), "com.velmor.tolvane.Error.Failed");
    EXPECT_EQ(refused.errorMessage(), "To-dos in the notch have no date. Put it in Reminders to set a time.");

    // The Intents1 interface on the same object still answers.
    EXPECT_EQ(perform("AddTodoIntent", {{"text", "Second"}}).type(), QDBusMessage::ReplyMessage);
}

} // namespace

namespace {

// In the app, whose thread never waits for the lock, an intent that only reads answers at once
// while another process holds the lock; one that writes waits for it between events, and either
// does its change once the lock is let go or says who held it.
class IntentsUnderALockTest : public IntentsBusTest
{
protected:
    void SetUp() override
    {
        IntentsBusTest::SetUp();
        DataFolderLock::neverWaitOnThisThread(true);
    }
    void TearDown() override
    {
        DataFolderLock::neverWaitOnThisThread(false);
        IntentsBusTest::TearDown();
    }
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
    const QDBusMessage added = perform("AddTodoIntent", {{"text", "Buy milk"}});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    EXPECT_EQ(added.arguments().at(0).toString(), "Added \"Buy milk\" to your to-dos.");
    EXPECT_EQ(readList<TodoItem>(workspaceFile("Personal", "todos.json")).size(), 2);

    LockHolder stuck(dataDir());
    ASSERT_TRUE(stuck.start()) << stuck.error().toStdString();
    QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath,
                                                          QStringLiteral("com.velmor.tolvane.Intents1"), "Perform");
    message.setArguments({QStringLiteral("AddTodoIntent"), QVariantMap{{"text", "Never"}}});
    const QDBusMessage refused = client.call(message, QDBus::BlockWithGui, DataFolderLock::giveUpMs + 10000);
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), "com.velmor.tolvane.Error.Failed");
    EXPECT_EQ(refused.errorMessage(),
              QStringLiteral("Couldn't change anything: the data folder has been in use by process %1 (flock) for over 10 seconds.")
                  .arg(stuck.pid()));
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
    IntentsService service(bus.connection(QStringLiteral("service")), IntentsService::Mode::App, dataDir());
    ASSERT_TRUE(service.start());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.intent);
        writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{target, other});
        FakeIntentModel &model = startModel();
        // The app has the to-do loaded, as a panel on screen does.
        ASSERT_EQ(model.space(model.current)->todos().items().size(), 2);

        const NotchResult removed = run({"todo", "remove", "1"});
        ASSERT_EQ(removed.status, 0) << removed;
        const QDBusMessage reply = perform(QString::fromUtf8(c.intent), c.parameters);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << reply.arguments().value(0).toString().toStdString();
        EXPECT_EQ(reply.errorMessage(), "That to-do isn't in the notch anymore.");
        const auto left = readList<TodoItem>(workspaceFile("Personal", "todos.json"));
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.first().title, other.title);
        EXPECT_FALSE(left.first().isDone);
        setRunningModel({});
    }
}

} // namespace
