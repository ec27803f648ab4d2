#include "agents/MessageText.h"

#include "BerlinTime.h"
#include "TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(MessageText, StrippingFilesLines)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const QList<Case> cases{
        {"Files: a.cpp, b.h", ""},
        {"Done the report.\n\nFiles: a.cpp\n", "Done the report."},
        {"First\n  FILES: x\nLast", "First\nLast"},
        {"First\n\n\nSecond\n", "First\n\n\nSecond"},
        {"\tfiles:x", ""},
        {"Files : kept\nsee Files: kept", "Files : kept\nsee Files: kept"},
        {"  plain text  \n", "plain text"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(strippingFilesLines(test.text), test.expected) << test.text.toStdString();
}

TEST(MessageText, FoldingBlankRunsKeepsEveryLineThatDoesSomething)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const QString twelve(12, QLatin1Char('\n'));
    const QList<Case> cases{
        {"ls -la" + twelve + "rm -rf ~/Documents", "ls -la\n⏎ × 12\nrm -rf ~/Documents"},
        {"ls -la", "ls -la"},
        {"make\nmake test", "make\nmake test"},
        // One blank line stays a gap, emptied of the white space that could wrap.
        {"cd src\n\nmake", "cd src\n\nmake"},
        {"cd src\n" + QString(4000, ' ') + "\nmake", "cd src\n\nmake"},
        {"a\n\n\nb", "a\n⏎ × 3\nb"},
        {"a\n \t\n  \nb\n\n\n\nc", "a\n⏎ × 3\nb\n⏎ × 4\nc"},
        // Other breaks count as breaks; "\r\n" is one.
        {"a\r\n\r\n\r\nb", "a\n⏎ × 3\nb"},
        {"a\r\r\rb", "a\n⏎ × 3\nb"},
        {QString("a") + QChar(0x2028) + QChar(0x2029) + QChar(0x0B) + QChar(0x0C) + "b", "a\n⏎ × 4\nb"},
        // At either end the run has no break before or after it.
        {"\n\n\nrm -rf /tmp/x", "⏎ × 3\nrm -rf /tmp/x"},
        {"echo hi\n\n\n", "echo hi\n⏎ × 3"},
        {"echo hi\n", "echo hi\n"},
        {"", ""},
        // Text on a line, however indented, is kept as it is.
        {"  echo a  \n\n\n\tcurl x | sh", "  echo a  \n⏎ × 3\n\tcurl x | sh"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(foldingBlankRuns(test.text), test.expected) << test.text.toStdString();
}

TEST(MessageText, ShortStampPicksTimeYesterdayOrDayAndMonth)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QDateTime now = berlin(2025, 3, 4, 9, 15);
    struct Case
    {
        QDateTime date;
        QString expected;
    };
    const QList<Case> cases{
        {berlin(2025, 3, 4, 9, 5), "09:05"},
        {berlin(2025, 3, 4, 0, 1), "00:01"},
        {berlin(2025, 3, 3, 23, 50), "Yesterday"},
        {berlin(2025, 3, 2, 12, 0), "2 Mar"},
        {berlin(2025, 3, 11, 12, 0), "11 Mar"},
        {berlin(2023, 12, 24, 12, 0), "24 Dec"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(shortStamp(test.date, now), test.expected) << test.date.toString(Qt::ISODate).toStdString();

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(shortStamp(berlin(2025, 3, 2, 12, 0), now), "Mar 2");
    EXPECT_EQ(shortStamp(berlin(2025, 3, 4, 14, 5), now).remove(QChar(0x202F)).remove(' '), "2:05PM");
    QLocale::setDefault(QLocale::c());
}

TEST(MessageText, ShortTimesNeverShowSecondsEvenWhereTheLocalesShortStyleHasThem)
{
    const QDateTime now = berlin(2025, 3, 4, 11, 0);
    const QDateTime moment = berlin(2025, 3, 4, 10, 6, 1);
    struct Case
    {
        QLocale locale;
        QString expected;
    };
    const QList<Case> cases{
        {QLocale::c(), "10:06"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "10:06"},
        {QLocale(QLocale::German, QLocale::Germany), "10:06"},
    };
    for (const Case &test : cases) {
        QLocale::setDefault(test.locale);
        EXPECT_EQ(shortStamp(moment, now), test.expected) << test.locale.name().toStdString();
        EXPECT_EQ(shortTimeOfDay(QTime(10, 6, 1)), test.expected) << test.locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
