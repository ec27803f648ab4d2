/*
 * Checks the text helpers around the chat's input line and its time labels. Completing a mention
 * takes three steps: mentionQuery reads the unfinished name from the draft, mentionCandidates
 * turns it into members and project files, and pickMention writes the choice back into the draft.
 * Highlighting is separate and works on a finished text with a list of names. The helpers take
 * their input as arguments, and only the candidate test needs real files, which it creates in its
 * data folder.
 */
#include "team/TeamText.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(TeamTextTest, ElapsedAndWorkedLabels)
{
    // Part seconds are cut off, not rounded, so 59.9 is still "59s", and negative times count as
    // zero. The flag adds seconds only below one hour: 3600 gives "1h 0m" with it as well.
    const struct { double s; bool withSeconds; const char *label; } elapsed[] = {
        {59.9, false, "59s"}, {60, false, "1m"}, {60, true, "1m 0s"}, {3599, true, "59m 59s"},
        {3600, true, "1h 0m"}, {-0.5, false, "0s"}, {-5, true, "0s"},
    };
    for (const auto &c : elapsed)
        EXPECT_EQ(elapsedLabel(c.s, c.withSeconds), c.label) << c.s;
    // These values are milliseconds and are cut to whole seconds: 59999 gives "59s". 7500000 ms is
    // 7500 s, which is 2 hours and 300 s, hence "2h 5m".
    const struct { qint64 ms; const char *label; } worked[] = {
        {1000, "1s"}, {59999, "59s"}, {60000, "1m 0s"}, {3599999, "59m 59s"}, {3600000, "1h 0m"}, {7500000, "2h 5m"},
    };
    for (const auto &c : worked)
        EXPECT_EQ(workedLabel(c.ms), c.label) << c.ms;
}

TEST(TeamTextTest, LongestNamesFirstAndPrefixMatch)
{
    QStringList names{"Bo", "Claude", "Cy", "Claude Code", "Zoë"};
    sortLongestFirst(names);
    // The longer name has to come first, or "Claude" would match before "Claude Code" was tried.
    // Bo and Cy are equally long and stay in the order given.
    EXPECT_EQ(names, (QStringList{"Claude Code", "Claude", "Zoë", "Bo", "Cy"}));
    QStringList combining{"Zoe\u0308", "Abcd"}; // four code units, three characters
    sortLongestFirst(combining);
    // Counted in code units the two would tie at four. Counted in characters "Abcd" wins by four
    // to three and moves ahead.
    EXPECT_EQ(combining.first(), "Abcd");
    // Case is ignored and the match must begin at the start of the name. Zero stands both for
    // empty input and for no match.
    EXPECT_EQ(matchedPrefixLength("Claude", "CL"), 2);
    EXPECT_EQ(matchedPrefixLength("Claude", ""), 0);
    EXPECT_EQ(matchedPrefixLength("Claude", "aud"), 0);
}

TEST(TeamTextTest, MentionHighlights)
{
    const QStringList names{"Claude", "Claude Code"};
    using R = QList<std::pair<int, int>>;
    // Each pair is a start and an end just past the last character, with the @ included: "@Claude
    // Code" covers 0 to 12. A word that is no known name is still marked after an @, as "@ok"
    // shows, but a lone @ is not.
    EXPECT_EQ(mentionRanges("@Claude Code please", names), (R{{0, 12}}));
    EXPECT_EQ(mentionRanges("hey @claude", names), (R{{4, 11}}));
    EXPECT_EQ(mentionRanges("@ok then", names), (R{{0, 3}}));
    EXPECT_EQ(mentionRanges("mail a@Claude", names), R{});
    EXPECT_EQ(mentionRanges("at the end @", names), R{});
    EXPECT_EQ(mentionRanges("@ x", names), R{});
    EXPECT_EQ(mentionRanges("@Claudette", names), (R{{0, 7}})) << "no word boundary is needed";
}

TEST(TeamTextTest, MentionQueries)
{
    // No value means that no mention is being typed, while an empty query means that an @ was just
    // typed. The @ must open the draft or follow white space, so "(@co" doesn't count. A space
    // ends the query but a tab doesn't, and 59 characters are accepted where 60 are not.
    const struct { QString draft; std::optional<QString> query; } cases[] = {
        {"@", QString("")},
        {"ask @co", QString("co")},
        {"line\n@co", QString("co")},
        {"mail@cl", std::nullopt},
        {"(@co", std::nullopt},
        {"@Claude C", std::nullopt},
        {"@a\tb", QString("a\tb")},
        {"no at", std::nullopt},
        {"@" + QString(59, 'x'), QString(59, 'x')},
        {"@" + QString(60, 'x'), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mentionQuery(c.draft), c.query) << c.draft.toStdString();
    // The second argument is the draft at which the list was closed. It stays closed only for
    // exactly that draft; one more typed character opens it again.
    EXPECT_EQ(mentionQuery("@co", QString("@co")), std::nullopt) << "closed at this draft";
    EXPECT_EQ(mentionQuery("@co", QString("@c")), QString("co"));
}

class MentionCandidatesTest : public DataFolderTest
{
protected:
    static TeamMember member(const QString &name)
    {
        TeamMember m;
        m.id = name.toLower();
        m.name = name;
        return m;
    }
    // The "file:" prefix keeps a file apart from a member of the same name when both kinds end up
    // in one list of strings.
    static QString name(const MentionCandidate &c)
    {
        return std::holds_alternative<TeamMember>(c) ? std::get<TeamMember>(c).name
                                                      : "file:" + std::get<ProjectFiles::Entry>(c).path;
    }
    QStringList names(const QString &query, const QList<TeamMember> &members, const QString &folder)
    {
        QStringList out;
        for (const auto &c : mentionCandidates(query, members, folder))
            out.append(name(c));
        return out;
    }
};

TEST_F(MentionCandidatesTest, PeopleFirstThenFilesAtMostFourteen)
{
    clock.advance(60000);
    const QString folder = path("p");
    QDir().mkpath(folder + "/docs");
    // Opening the temporary QFile for writing creates an empty file, which is closed again at the
    // end of the statement.
    QFile(folder + "/docs/plan.md").open(QIODevice::WriteOnly);
    QFile(folder + "/xcode.txt").open(QIODevice::WriteOnly);
    const QList<TeamMember> pair{member("Claude"), member("Codex")};
    EXPECT_EQ(names("c", pair, ""), (QStringList{"Claude", "Codex"}));
    // A query that already spells out a whole member name, in any case, offers that member no
    // more.
    EXPECT_EQ(names("CLAUDE", pair, ""), QStringList{});
    // Members match from the start of their name, so "x" doesn't find Codex although the name ends
    // in it.
    EXPECT_EQ(names("x", pair, folder), (QStringList{"file:xcode.txt"}));
    QStringList all = names("", pair, folder);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.mid(0, 2), (QStringList{"Claude", "Codex"}));
    QStringList files = all.mid(2); // in the file system's order
    files.sort();
    EXPECT_EQ(files, (QStringList{"file:docs", "file:xcode.txt"}));
    QList<TeamMember> many;
    for (int i = 0; i < 20; ++i)
        many.append(member(QString("C%1").arg(i)));
    // All twenty names start with C, so the members alone fill the 14 places and no file is
    // listed.
    EXPECT_EQ(names("c", many, folder).size(), 14);
    EXPECT_FALSE(names("c", many, folder).join(',').contains("file:"));

    // Only the text from the last @ onwards is replaced, and a space is added so that typing can
    // go on. A draft without an @ is returned unchanged.
    EXPECT_EQ(pickMention("ask @Claude and @co", member("Codex")), "ask @Claude and @Codex ");
    EXPECT_EQ(pickMention("see @pl", ProjectFiles::Entry{"docs/plan.md", false}), "see @docs/plan.md ");
    EXPECT_EQ(pickMention("none", member("Codex")), "none");
}

} // namespace
