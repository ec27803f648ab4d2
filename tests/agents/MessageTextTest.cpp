#include "agents/MessageText.h"
#include "agents/ShownCommand.h"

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

TEST(MessageText, ShownCommandsMarkWhatDrawsNothingOrMovesText)
{
    const QString rlo(QChar(0x202E));
    struct Case
    {
        const char *name;
        QString text;
        QString expected;
    };
    const QList<Case> cases{
        {"a right-to-left override", "ls " + rlo + "# ~ fr- mr ;", "ls ⟨U+202E⟩# ~ fr- mr ;"},
        {"every bidirectional control",
         QString::fromUtf16(u"a\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061Cb"),
         "a⟨U+202A⟩⟨U+202B⟩⟨U+202C⟩⟨U+202D⟩⟨U+2066⟩⟨U+2067⟩⟨U+2068⟩⟨U+2069⟩⟨U+200E⟩⟨U+200F⟩⟨U+061C⟩b"},
        {"zero-width characters", QString::fromUtf16(u"r\u200Bm\u200D -\u2060rf\uFEFF ~\u00AD"),
         "r⟨U+200B⟩m⟨U+200D⟩ -⟨U+2060⟩rf⟨U+FEFF⟩ ~⟨U+00AD⟩"},
        {"a run of one of them", "ls" + QString(5000, QChar(0x200B)) + "; rm -rf ~", "ls⟨U+200B⟩ × 5000 ; rm -rf ~"},
        {"a tag outside the first plane", "echo " + QString::fromUcs4(U"\U000E0041", 1) + "x", "echo ⟨U+E0041⟩x"},
        {"control characters", QString("printf a\x1b[2Kb\x08\x7f"), "printf a⟨U+001B⟩[2Kb⟨U+0008⟩⟨U+007F⟩"},
        {"a carriage return is a break", "ls\rrm -rf ~", "ls\nrm -rf ~"},
        {"blank letters", QString::fromUtf16(u"rm\u3164-rf \u2800~"), "rm⟨U+3164⟩-rf ⟨U+2800⟩~"},
        {"300 tabs", "ls -la ~/Documents" + QString(300, '\t') + "; rm -rf ~", "ls -la ~/Documents ⇥ × 300 ; rm -rf ~"},
        {"a tab", "a\tb", "a ⇥ b"},
        {"a long run of spaces", "ls -la ~/Documents" + QString(5200, ' ') + "; rm -rf ~", "ls -la ~/Documents ␣ × 5200 ; rm -rf ~"},
        {"a mixed run", "a  \t\t" + QString(3, QChar(0x00A0)) + "b", "a ␣ × 2 ⇥ × 2 ⟨U+00A0⟩ × 3 b"},
        {"a lone other space", QString::fromUtf16(u"ls\u00A0-la"), "ls ⟨U+00A0⟩ -la"},
        {"white space at the ends", "\t\techo" + QString(9, ' '), "⇥ × 2 echo ␣ × 9"},
        {"short runs of spaces as they are", "    echo a  b", "    echo a  b"},
        {"seven spaces plain", "a" + QString(7, ' ') + "b", "a" + QString(7, ' ') + "b"},
        {"eight spaces folded", "a" + QString(8, ' ') + "b", "a ␣ × 8 b"},
        {"blank lines folded as before", "ls -la" + QString(12, '\n') + "rm -rf ~/Documents", "ls -la\n⏎ × 12\nrm -rf ~/Documents"},
        {"a line of tabs is blank", "a\n\t\t\t\nb", "a\n\nb"},
        {"letters of other scripts kept", QString::fromUtf16(u"echo שלום مرحبا 😀"), QString::fromUtf16(u"echo שלום مرحبا 😀")},
        {"right-to-left letters and a sign as they stand", QString::fromUtf16(u"cat קובץ > 1 א ; ls"),
         QString::fromUtf16(u"cat קובץ > 1 א ; ls")},
        // A mix of more than three groups is one mark with the run's length.
        {"1,500 space and tab pairs", "ls" + QString(" \t").repeated(1500) + "; rm -rf ~", "ls ⟨white space: ␣ ⇥⟩ × 3000 ; rm -rf ~"},
        {"four groups", "a \t \tb", "a ⟨white space: ␣ ⇥⟩ × 4 b"},
        {"a mix of many kinds", QString::fromUtf16(u"a \t\u00A0\u2003\u3000 b"), "a ⟨white space: ␣ ⇥ U+00A0 U+2003 …⟩ × 6 b"},
        // Lines of invisible characters fold as blank ones; one alone keeps its marks.
        {"lines of invisible characters", QString::fromUtf16(u"ls\n\u200B\n\u200B\u200B\n \u2060\t\n\nrm -rf ~"), "ls\n⏎ × 5\nrm -rf ~"},
        {"a thousand of them", "ls" + QString::fromUtf16(u"\n\u200B").repeated(1000) + "\nrm -rf ~", "ls\n⏎ × 1001\nrm -rf ~"},
        {"one line of them", QString::fromUtf16(u"ls\n\u200B\nrm"), "ls\n⟨U+200B⟩\nrm"},
        // Combining marks cannot stack over the text around them.
        {"a stack of one mark", "r" + QString(40, QChar(0x0301)) + "m -rf ~", "r⟨U+0301⟩ × 40 m -rf ~"},
        {"a stack of many marks", "rm" + QString::fromUtf16(u"\u0300\u0301\u0302\u0303\u0304\u0300").repeated(20) + " -rf ~",
         "rm⟨combining marks: U+0300 U+0301 U+0302 U+0303 …⟩ × 120 -rf ~"},
        {"two marks", QString::fromUtf16(u"e\u0323\u0302"), "e⟨U+0323⟩⟨U+0302⟩"},
        {"one accent stays", QString::fromUtf16(u"cat cafe\u0301.txt"), QString::fromUtf16(u"cat cafe\u0301.txt")},
        {"one mark that covers its letter", QString::fromUtf16(u"rm -\u0338rf \u20DD~"), "rm -⟨U+0338⟩rf ⟨U+20DD⟩~"},
        // Letters of another script inside a word of Latin letters look like Latin ones.
        {"Cyrillic letters in Latin words", QString::fromUtf16(u"\u0441at /\u0435tc/passwd"), "⟨U+0441⟩at /⟨U+0435⟩tc/passwd"},
        {"a Greek letter in an option", QString::fromUtf16(u"rm --f\u03BFrce x"), "rm --f⟨U+03BF⟩rce x"},
        {"a run of them, the count set apart", QString::fromUtf16(u"a\u0441\u0441b"), "a⟨U+0441⟩ × 2 b"},
        {"words of one other script kept", QString::fromUtf16(u"echo \u043F\u0440\u0438\u0432\u0435\u0442 \u03B1\u03B2"),
         QString::fromUtf16(u"echo \u043F\u0440\u0438\u0432\u0435\u0442 \u03B1\u03B2")},
        {"Latin letters of their own kept", QString::fromUtf16(u"cp Stra\u00DFe.txt \u00E9t\u00E9"), QString::fromUtf16(u"cp Stra\u00DFe.txt \u00E9t\u00E9")},
        {"nothing", "", ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QString shown = shownCommand(test.text);
        EXPECT_EQ(shown, test.expected);
        for (const QChar c : shown)
            EXPECT_FALSE(c.category() == QChar::Other_Format || (c.category() == QChar::Other_Control && c != '\n'))
                << "left in: U+" << QString::number(c.unicode(), 16).toStdString();
    }
    EXPECT_EQ(markingInvisibles("Save " + rlo + "txt.exe"), "Save ⟨U+202E⟩txt.exe");
    EXPECT_EQ(markingInvisibles("a\tb"), "a\tb") << "the title's own marks are of invisible characters only";
}

TEST(MessageText, CharactersNoFontDrawsAreMarkedByCodePoint)
{
    // Full-width letters and signs where no font has them.
    const QString command = QString::fromUtf16(u"\uFF52\uFF4D \uFF0D\uFF52\uFF46 \uFF5E\uFF1B ls");
    const auto noWideFont = [](char32_t c) { return c < 0xFF00; };
    EXPECT_EQ(showingCommand(command, noWideFont).text, "⟨U+FF52⟩⟨U+FF4D⟩ ⟨U+FF0D⟩⟨U+FF52⟩⟨U+FF46⟩ ⟨U+FF5E⟩⟨U+FF1B⟩ ls");
    EXPECT_EQ(showingCommand(command, [](char32_t) { return true; }).text, command) << "drawn, they show as they are";
}

TEST(MessageText, WhatIsSelectedOfAShownCommandIsTheCommandItself)
{
    const QString zw(QChar(0x200B));
    struct Case
    {
        const char *name;
        QString command;
        QString selected;  // a part of the shown text
        QString copied;
    };
    const QString marked = "ls -la ~/Documents" + zw.repeated(4) + "; r" + zw + "m -rf ~";
    const QList<Case> cases{
        {"invisible characters", marked, "r⟨U+200B⟩m", "r" + zw + "m"},
        {"half a mark takes it whole", marked, "200B⟩ × 4", zw.repeated(4)},
        {"a mark's count and the gap after it", marked, "Documents⟨U+200B⟩ × 4 ;", "Documents" + zw.repeated(4) + ";"},
        {"folded blank lines", "ls\n \n\t\n\nrm -rf ~", "ls\n⏎ × 4\nrm", "ls\n \n\t\n\nrm"},
        {"a blank line emptied", "cd src\n    \nmake", "src\n\nmake", "src\n    \nmake"},
        {"other breaks", "a\r\nb" + QString(QChar(0x2028)) + "c", "a\nb\nc", "a\r\nb" + QString(QChar(0x2028)) + "c"},
        {"a folded run of spaces", "a" + QString(12, ' ') + "b", "a ␣ × 12 b", "a" + QString(12, ' ') + "b"},
        {"a tab", "a\tb", "⇥", "\t"},
        {"combining marks", "r" + QString(40, QChar(0x0301)) + "m", "⟨U+0301⟩ × 40 m", QString(40, QChar(0x0301)) + "m"},
        {"a look-alike letter", QString::fromUtf16(u"\u0441at"), "⟨U+0441⟩a", QString::fromUtf16(u"\u0441a")},
        {"a letter outside the first plane", "echo " + QString::fromUcs4(U"\U0001F600", 1) + " x", QString::fromUcs4(U"\U0001F600", 1), QString::fromUcs4(U"\U0001F600", 1)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const ShownCommand shown = showingCommand(test.command);
        ASSERT_EQ(shown.from.size(), size_t(shown.text.size()));
        EXPECT_EQ(shown.source(test.command, 0, shown.text.size()), test.command) << "all of it, byte for byte";
        const qsizetype at = shown.text.indexOf(test.selected);
        ASSERT_GE(at, 0) << shown.text.toStdString();
        EXPECT_EQ(shown.source(test.command, at, at + test.selected.size()), test.copied);
    }
    EXPECT_EQ(showingCommand("ls").source("ls", 1, 1), "") << "nothing selected, nothing copied";
}

TEST(MessageText, TheLengthLineCountsCharactersAndLines)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(commandLengthLine(QString(5200, 'a') + "; rm -rf ~"), "5,210 characters on 1 line · scroll to read it all");
    EXPECT_EQ(commandLengthLine("a\r\nb\rc\nd"), "8 characters on 4 lines · scroll to read it all");
    EXPECT_EQ(commandLengthLine(QString::fromUcs4(U"\U0001F600", 1)), "1 character on 1 line · scroll to read it all");
    QLocale::setDefault(QLocale::c());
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
