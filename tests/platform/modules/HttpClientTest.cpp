// Web requests through the network library beside this test executable, against a server of the
// test's own.
#include "platform/HttpClient.h"

#include "HttpStub.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Runs this thread's event loop until `ready` holds or the time is up.
bool waitUntil(const std::function<bool()> &ready, int timeoutMs = 10000)
{
    // The condition is tested before the loop turns, so one that already holds returns at once,
    // and again at the end, since the last turn may have fulfilled it. The stub server answers on
    // this same thread: without these turns no request would get a reply.
    QDeadlineTimer deadline(timeoutMs);
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ready();
}

// Lets the event loop run a while, for what must not come.
void settle(int ms = 300)
{
    // Always uses up its whole time, since nothing can signal that an event will not come. A
    // longer wait makes the check stronger and the test slower.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Googletest builds a new fixture for each test, so the prepared answers, recorded requests and
// open connections of one stub never reach another test.
class HttpClientTest : public ::testing::Test
{
protected:
    // The path must begin with a slash, as it is appended directly to the stub's origin.
    HttpRequest requestFor(const QString &path) const
    {
        HttpRequest request;
        request.url = QUrl(stub.origin() + path);
        return request;
    }

    // The one answer to `request`; none when it never came.
    std::optional<HttpReply> get(const HttpRequest &request)
    {
        std::optional<HttpReply> answer;
        int answers = 0;
        // Declared before the request so that the callback can reset it, and after the two values
        // the callback writes: locals are destroyed in reverse order, so an unanswered transfer
        // goes first, while those values still exist.
        std::unique_ptr<HttpTransfer> transfer;
        transfer = httpGet(request, {}, [&](const HttpReply &reply) {
            answer = reply;
            ++answers;
            // The caller may let go of the transfer in its own callback.
            transfer.reset();
        });
        waitUntil([&] { return answers > 0; });
        // The loop runs on after the first answer, so that a second one would be counted. No
        // answer at all passes here and is left to the caller to judge.
        settle(100);
        EXPECT_LE(answers, 1);
        return answer;
    }

    HttpStub stub;
};

TEST_F(HttpClientTest, AnAnswerBringsItsStatusAndBodyAndAFailingStatusIsAnError)
{
    stub.answer(QStringLiteral("/rates"), 200, "{\"rate\": 1}");
    stub.answer(QStringLiteral("/broken"), 500, "down");
    struct Case
    {
        const char *path;
        int status;
        QByteArray body;
        bool failed;
    };
    // "/missing" was never given to the stub, whose own reply is the 404. A failing status still
    // delivers its body: for "/broken" the reply holds 500 and "down" together with an error text.
    const Case cases[] = {
        {"/rates", 200, "{\"rate\": 1}", false},
        {"/missing", 404, "not found", true},
        {"/broken", 500, "down", true},
    };
    for (const Case &c : cases) {
        const auto reply = get(requestFor(QString::fromLatin1(c.path)));
        ASSERT_TRUE(reply.has_value()) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(reply->body, c.body) << c.path;
        EXPECT_EQ(reply->error.isEmpty(), !c.failed) << c.path << ": " << reply->error.toStdString();
    }
}

TEST_F(HttpClientTest, TheRequestCarriesItsHeaders)
{
    stub.answer(QStringLiteral("/lyrics"), 200, "[]");
    HttpRequest request = requestFor(QStringLiteral("/lyrics"));
    request.headers = {{"User-Agent", "Ombrel (test)"}, {"X-Probe", "1"}};
    ASSERT_TRUE(get(request).has_value());
    ASSERT_EQ(stub.heads.size(), 1);
    // Header names are case-insensitive, so the sent form may differ from the one given. Lowering
    // the whole head lowers the values too, hence "ombrel" below; the leading line break pins each
    // name to the start of a line.
    const QByteArray head = stub.heads.at(0).toLower();
    EXPECT_TRUE(head.contains("\r\nuser-agent: ombrel (test)")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nx-probe: 1")) << head.toStdString();
}

TEST_F(HttpClientTest, ARedirectIsTheAnswerOrFollowedAsAsked)
{
    stub.answer(QStringLiteral("/old"), 302, {}, "Location: /new\r\n");
    stub.answer(QStringLiteral("/new"), 200, "moved here");

    HttpRequest request = requestFor(QStringLiteral("/old"));
    request.redirects = HttpRequest::Redirects::none;
    auto reply = get(request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 302);
    // The status alone would not show that the target was left alone; the list of requests does.
    EXPECT_EQ(stub.requests, QStringList{QStringLiteral("/old")});

    request.redirects = HttpRequest::Redirects::noLessSafe;
    reply = get(request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "moved here");
    EXPECT_TRUE(reply->error.isEmpty()) << reply->error.toStdString();
}

TEST_F(HttpClientTest, ARequestThatGetsNoAnswerEndsAtItsTimeout)
{
    stub.hang(QStringLiteral("/silent"));
    HttpRequest request = requestFor(QStringLiteral("/silent"));
    // Far below the 10 seconds get() waits, so a reply in time comes from this limit.
    request.transferTimeoutMs = 300;
    const auto reply = get(request);
    ASSERT_TRUE(reply.has_value());
    // No status line ever arrived, so the status stays 0 and the error text tells what happened.
    EXPECT_EQ(reply->status, 0);
    EXPECT_FALSE(reply->error.isEmpty());
}

TEST_F(HttpClientTest, DestroyingTheTransferAbortsItAndNothingComesAfter)
{
    stub.hang(QStringLiteral("/silent"));
    int answers = 0;
    auto transfer = httpGet(requestFor(QStringLiteral("/silent")), {}, [&](const HttpReply &) { ++answers; });
    // The request must have reached the server first. Otherwise the transfer might be dropped
    // before it connected, and the wait for zero connections would hold without showing an abort.
    ASSERT_TRUE(waitUntil([&] { return stub.openConnections() == 1 && !stub.requests.isEmpty(); }));
    transfer.reset();
    // The connection is closed from our side; the server never answered.
    EXPECT_TRUE(waitUntil([&] { return stub.openConnections() == 0; }));
    settle();
    EXPECT_EQ(answers, 0);
}

TEST_F(HttpClientTest, ATransferDestroyedFromItsProgressSaysNoMore)
{
    // Far more than arrives in one piece.
    stub.answer(QStringLiteral("/big"), 200, QByteArray(8 * 1024 * 1024, 'x'));
    int progressCalls = 0;
    int answers = 0;
    qint64 announced = 0;
    std::unique_ptr<HttpTransfer> transfer;
    // The progress callback destroys the very transfer that is calling it, so httpGet's code must
    // not touch the transfer after that call returns. The rest of the 8 MiB is still to come then,
    // which gives a second progress call or an answer its chance to show up.
    transfer = httpGet(
        requestFor(QStringLiteral("/big")),
        [&](qint64, qint64 total) {
            ++progressCalls;
            announced = total;
            transfer.reset();
        },
        [&](const HttpReply &) { ++answers; });
    ASSERT_TRUE(waitUntil([&] { return progressCalls > 0; }));
    settle();
    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(announced, 8 * 1024 * 1024);
}

TEST_F(HttpClientTest, ARequestFromAnotherThreadIsAnsweredOnThatThread)
{
    stub.answer(QStringLiteral("/one"), 200, "first");
    stub.answer(QStringLiteral("/two"), 200, "second");
    // Both requests are built before the worker starts, so the worker never touches the stub,
    // which belongs to this thread.
    const HttpRequest one = requestFor(QStringLiteral("/one"));
    const HttpRequest two = requestFor(QStringLiteral("/two"));
    // Written by the worker and read here only after wait() has returned, so they need no lock.
    QList<QThread *> answeredOn;
    QList<QByteArray> bodies;
    QThread *worker = QThread::create([&] {
        // Two requests after each other, as a worker that waits in a loop of its own makes them.
        for (const HttpRequest &request : {one, two}) {
            QEventLoop loop;
            // The reply has to come from within loop.exec(): a quit() before it would be lost and
            // the loop would not end. The transfer is held until the loop is over, because letting
            // go of it aborts the request.
            const auto transfer = httpGet(request, {}, [&](const HttpReply &reply) {
                answeredOn.append(QThread::currentThread());
                bodies.append(reply.body);
                loop.quit();
            });
            loop.exec();
        }
    });
    worker->start();
    // The server answers on this thread meanwhile.
    EXPECT_TRUE(waitUntil([&] { return worker->isFinished(); }, 20000));
    worker->wait();
    EXPECT_EQ(bodies, (QList<QByteArray>{"first", "second"}));
    EXPECT_EQ(answeredOn, (QList<QThread *>{worker, worker}));
    delete worker;
}

} // namespace
