#include "platform/TerminationSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

void restoreDefaults();

// Each of the signals that end a session arrives on the event loop; the process goes on.
TEST(TerminationSignalTest, SigtermSigintAndSighupArriveOnTheEventLoop)
{
    auto handler = std::make_unique<TerminationSignal>();
    ASSERT_TRUE(handler->isInstalled());
    QSignalSpy received(handler.get(), &TerminationSignal::received);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        received.clear();
        ASSERT_EQ(::raise(signal), 0);
        QDeadlineTimer deadline(5000);
        while (received.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(received.count(), 1) << signal;
    }
    handler.reset();
    restoreDefaults();
}

// Back to how the test program began (a handler that got a signal leaves them ignored).
void restoreDefaults()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

// Once one came, the quit it started must end as it began: the handler's end leaves the signals
// ignored, so a hang-up after it cannot cut the last save short.
TEST(TerminationSignalTest, AfterASignalCameTheSignalsStayIgnoredOnceTheHandlerIsGone)
{
    {
        TerminationSignal handler;
        QSignalSpy received(&handler, &TerminationSignal::received);
        ASSERT_EQ(::raise(SIGTERM), 0);
        QDeadlineTimer deadline(5000);
        while (received.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(received.count(), 1);
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << signal;
    }
    restoreDefaults();
}

} // namespace
