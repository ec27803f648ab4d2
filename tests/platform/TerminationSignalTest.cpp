#include "platform/TerminationSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignalTest, SigtermArrivesOnTheEventLoop)
{
    TerminationSignal handler;
    ASSERT_TRUE(handler.isInstalled());
    QSignalSpy received(&handler, &TerminationSignal::received);
    ASSERT_EQ(::raise(SIGTERM), 0); // handled: the process goes on
    QDeadlineTimer deadline(5000);
    while (received.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received.count(), 1);
}

} // namespace
