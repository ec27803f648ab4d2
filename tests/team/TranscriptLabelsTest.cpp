/*
 * Checks the small texts shown beside chat messages: how long ago a reply came, how long a member
 * has been typing, and who handed work to whom. The time helpers are given the current moment as
 * an argument, so the results don't depend on when the tests run. The handoff lines are worked out
 * from a handoff record together with the room's member list.
 */
#include "team/TranscriptLabels.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TeamMember member(const char *id, TeamMember::Kind kind, const char *name)
{
    TeamMember m;
    m.id = QString::fromUtf8(id);
    m.kind = kind;
    m.name = QString::fromUtf8(name);
    return m;
}

TEST(TranscriptLabelsTest, ReplyTimes)
{
    // Five past midnight sets calendar days against elapsed time. A reply from 23:59 is only six
    // minutes old and still reads "yesterday". A time in the future, such as two minutes ahead,
    // reads "just now".
    const QDateTime now(QDate(2025, 3, 4), QTime(0, 5), Qt::LocalTime);
    const struct { QDateTime at; const char *label; } cases[] = {
        {now.addSecs(-59), "just now"},
        {now.addSecs(120), "just now"},
        {QDateTime(QDate(2025, 3, 3), QTime(23, 59), Qt::LocalTime), "yesterday"},
        {now.addSecs(-3 * 3600), "yesterday"},
        {now.addSecs(-2 * 86400), "2 days ago"},
        {now.addSecs(-14 * 86400), "2 weeks ago"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replyTimeLabel(c.at, now), c.label) << c.at.toString().toStdString();
    // At noon, three hours back is still the same day, so the label counts hours; the same
    // distance from the time above crossed midnight.
    const QDateTime noon(QDate(2025, 3, 4), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(replyTimeLabel(noon.addSecs(-3 * 3600), noon), "3 hours ago");
    EXPECT_EQ(replyTimeLabel(noon.addSecs(-60), noon), "1 minute ago");
}

TEST(TranscriptLabelsTest, TypingTimeTurnsAmberAfterNinetySilentSeconds)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
    // The limit is strict: 90 silent seconds leave the label plain and 91 turn it amber. The
    // silence is cut to whole minutes, so 200 s reads "3m". Without a last-heard time there is no
    // warning, and a negative working time shows as "0s".
    const struct { int worked; std::optional<int> quiet; const char *text; bool amber; } cases[] = {
        {125, 200, "· 2m 5s · no word for 3m", true},
        {30, std::nullopt, "· 30s", false},
        {300, 90, "· 5m 0s", false},
        {300, 91, "· 5m 0s · no word for 1m", true},
        {-10, 0, "· 0s", false},
    };
    for (const auto &c : cases) {
        // An empty quiet value must stay an empty time, because "never heard" is a different case
        // from "heard just now".
        const auto heard = c.quiet ? std::optional<QDateTime>(now.addSecs(-*c.quiet)) : std::nullopt;
        const TypingElapsed t = typingElapsed(now.addSecs(-c.worked), heard, now);
        EXPECT_EQ(t.text, QString::fromUtf8(c.text)) << c.worked;
        EXPECT_EQ(t.quiet, c.amber) << c.worked;
    }
}

TEST(TranscriptLabelsTest, HandoffLinesNameWhoAskedWhom)
{
    const QList<TeamMember> members{member("c1", TeamMember::Kind::claude, "Claude"),
                                    member("x1", TeamMember::Kind::codex, "Codex"),
                                    member("g1", TeamMember::Kind::custom, "Gemini")};
    const QUuid other = QUuid::createUuid();
    struct Case
    {
        const char *what;
        ChatHandoff handoff;
        const char *from;
        const char *to;
        const char *header;
        const char *button;
    };
    ChatHandoff plain;
    // The provider in "to" decides only when there are no usable ids. By default Codex is asked
    // and Claude is the one asking; setting it to Claude swaps the two.
    ChatHandoff toClaude;
    toClaude.to = ChatProvider::claude;
    ChatHandoff byID;
    byID.fromID = QString("g1");
    byID.toID = QString("c1");
    ChatHandoff opens;
    opens.fromID = QString("c1");
    // A chat id without a receiver id means that a new chat was opened: there is no receiving
    // member, the button reads "Open", and the header uses toNames or else "new people".
    opens.chatID = other;
    ChatHandoff opensNamed = opens;
    opensNamed.toNames = QString("Kim & Ada");
    ChatHandoff fromOther;
    fromOther.chatID = other;
    fromOther.toID = QString("x1");
    // A sender's name together with a chat id marks a request that came in from elsewhere. The
    // sender isn't a member here, so "from" stays empty and the button leads back.
    fromOther.fromName = QString("Ada");
    ChatHandoff unknown;
    // Ids that match no member are not an error; the result is the same as for the record without
    // ids.
    unknown.fromID = QString("nobody");
    unknown.toID = QString("gone");
    const Case cases[] = {
        {"no ids", plain, "Claude", "Codex", "Claude asked Codex:", ""},
        {"to Claude", toClaude, "Codex", "Claude", "Codex asked Claude:", ""},
        {"by id", byID, "Gemini", "Claude", "Gemini asked Claude:", ""},
        {"opened chat", opens, "Claude", "", "Claude opened a chat with new people:", "Open"},
        {"opened chat, named", opensNamed, "Claude", "", "Claude opened a chat with Kim & Ada:", "Open"},
        {"another chat", fromOther, "", "Codex", "Ada (from another chat) asked Codex:", "Back"},
        {"ids find nobody", unknown, "Claude", "Codex", "Claude asked Codex:", ""},
    };
    for (const Case &c : cases) {
        const HandoffNames names = handoffNames(c.handoff, members);
        // A missing member is turned into an empty string, so "" in the table means that the name
        // lookup must return no member.
        EXPECT_EQ(names.from ? names.from->name : QString(), QString::fromUtf8(c.from)) << c.what;
        EXPECT_EQ(names.to ? names.to->name : QString(), QString::fromUtf8(c.to)) << c.what;
        EXPECT_EQ(names.header, QString::fromUtf8(c.header)) << c.what;
        EXPECT_EQ(names.button, QString::fromUtf8(c.button)) << c.what;
    }
    // A room without members names nobody and says so with empty names.
    EXPECT_EQ(handoffNames(plain, {}).header, " asked :");
}

} // namespace
