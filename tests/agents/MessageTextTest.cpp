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
