/*
 * Checks that functions can be looked up in shared libraries at run time, and that a missing
 * library gives null with a single log line.
 */
#include "platform/Log.h"
#include "platform/SystemLibrary.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(SystemLibrary, AFunctionOfALibraryOpenedLateIsTheLibrarysOwn)
{
    const auto length = OMBREL_SYSTEM_FUNCTION("libc.so.6", strlen);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("seven!!"), 7u);
    EXPECT_EQ(SystemLibrary::symbol("libc.so.6", "no_such_function_here"), nullptr);
}

TEST(SystemLibrary, AMissingLibraryYieldsNothingAndIsLoggedOnce)
{
    QStringList lines;
    setLogSink([&lines](const QString &line) { lines.append(line); });
    EXPECT_EQ(SystemLibrary::symbol("libombrel-missing.so.7", "anything"), nullptr);
    // A different name from the same library: the log line is owed once per library, not per
    // function.
    EXPECT_EQ(SystemLibrary::symbol("libombrel-missing.so.7", "anythingElse"), nullptr);
    // The sink refers to the local list, so it is removed before that list goes away.
    setLogSink({});
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String("libombrel-missing.so.7")));
}

} // namespace
