/*
 * Builds, describes and stores the members of a team chat as plain values. New members come from
 * defaultPair, with fixed ids and looks, or from make, which reads the current list to avoid
 * clashes but leaves adding the result to the caller. toJson and fromJson mirror each other key by
 * key, with the kind travelling as the text of Kind::rawValue, so a key changed in one has to
 * change in the other.
 */
#include "agents/TeamMember.h"

#include "store/Json.h"

#include <QSet>
#include <QUuid>

// toJson stores this text under "kind", so changing a string here changes the stored format.
QString TeamMember::Kind::rawValue() const
{
    switch (m_value) {
    case claude: return QStringLiteral("claude");
    case codex: return QStringLiteral("codex");
    case custom: return QStringLiteral("custom");
    }
    // Only a value outside the enum gets here. Without a default case, a compiler can warn when a
    // new kind is left out of the switch.
    return {};
}

// Works on a copy, so the original keeps its sessions. The id stays as well: the result stands for
// the same member, not a new one.
TeamMember TeamMember::fresh() const
{
    TeamMember copy = *this;
    copy.sessionID.reset();
    copy.forkFrom.reset();
    copy.context.reset();
    return copy;
}

QList<TeamMember> TeamMember::defaultPair()
{
    TeamMember claudeMember;
    claudeMember.id = QStringLiteral("claude");
    claudeMember.kind = Kind::claude;
    claudeMember.name = QStringLiteral("Claude");
    claudeMember.style = QStringLiteral("curious");
    claudeMember.ground = QStringLiteral("pastel");
    TeamMember codexMember;
    codexMember.id = QStringLiteral("codex");
    codexMember.kind = Kind::codex;
    codexMember.name = QStringLiteral("Codex");
    codexMember.style = QStringLiteral("focused");
    codexMember.ground = QStringLiteral("pastel");
    return {claudeMember, codexMember};
}

TeamMember TeamMember::make(Kind kind, const QList<TeamMember> &members,
                            const std::optional<QString> &given, const std::optional<QString> &command)
{
    // Trimmed and capped as a rename is; a comma or a line break would split the name in the
    // bridge's list of teammates, so they are dropped.
    std::optional<QString> name;
    if (given) {
        QString clean = *given;
        // The characters go before the trim, so white space they were hiding is trimmed too: ",
        // Ann" becomes " Ann", then "Ann". The cap comes after the trim, so leading spaces don't
        // use up any of the 24 characters.
        clean.remove(QLatin1Char(',')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        clean = clean.trimmed().left(24);
        // A name with nothing left after cleaning counts as not given.
        if (!clean.isEmpty())
            name = clean;
    }
    static const QStringList styles{QStringLiteral("classic"), QStringLiteral("cloud"),  QStringLiteral("curious"),
                                    QStringLiteral("proud"),   QStringLiteral("focused"), QStringLiteral("bright"),
                                    QStringLiteral("calm"),    QStringLiteral("chatty")};
    const QString base = name ? *name : (kind == Kind::claude ? QStringLiteral("Claude") : QStringLiteral("Codex"));
    QSet<QString> taken;
    QSet<QString> usedStyles;
    for (const TeamMember &member : members) {
        taken.insert(member.name.toLower());
        usedStyles.insert(member.style);
    }
    // A given name that is taken leaves the candidate empty, which sends it into the loop. With
    // "Ann" and "ann 2" in the list, a given "ANN" is tried as "ANN 2", found taken, and becomes
    // "ANN 3".
    QString candidate = name && !taken.contains(name->toLower()) ? *name : QString();
    for (int n = 2; candidate.isEmpty() || taken.contains(candidate.toLower()); ++n)
        candidate = base + QLatin1Char(' ') + QString::number(n);
    QString style = QStringLiteral("classic");
    // The first unused style in list order wins: with "classic" and "curious" in use, the new
    // member gets "cloud". When all are in use, "classic" from above stays and is shared.
    for (const QString &s : styles) {
        if (!usedStyles.contains(s)) {
            style = s;
            break;
        }
    }
    TeamMember member;
    // An upper-case UUID can't equal the lower-case ids of the default pair.
    member.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    member.kind = kind;
    member.name = candidate;
    member.style = style;
    member.ground = QStringLiteral("pastel");
    // The session, fork and context fields stay unset, so a new member starts without a past.
    member.command = command;
    return member;
}

// A custom member named "Ann" gives "Ann (another AI)", and an empty list gives an empty string.
QString TeamMember::describe(const QList<TeamMember> &members)
{
    QStringList parts;
    for (const TeamMember &member : members) {
        QString what;
        switch (member.kind) {
        case Kind::claude: what = QStringLiteral("Claude Code"); break;
        case Kind::codex: what = QStringLiteral("Codex: OpenAI's coding agent, can generate images"); break;
        case Kind::custom: what = QStringLiteral("another AI"); break;
        }
        parts.append(member.name + QStringLiteral(" (") + what + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral(", "));
}

ChatProvider TeamMember::provider(Kind kind)
{
    switch (kind) {
    case Kind::claude: return ChatProvider::claude;
    case Kind::codex: return ChatProvider::chatGPT;
    case Kind::custom: return ChatProvider::assistant;
    }
    // Reached only by a value outside the enum; it falls back to the same case a default-made Kind
    // has.
    return ChatProvider::claude;
}

QJsonObject toJson(const TeamMember &member)
{
    QJsonObject object{
        {QStringLiteral("id"), member.id},
        {QStringLiteral("kind"), member.kind.rawValue()},
        {QStringLiteral("name"), member.name},
        {QStringLiteral("style"), member.style},
        {QStringLiteral("ground"), member.ground},
    };
    putOptional(object, "sessionID", member.sessionID);
    putOptional(object, "forkFrom", member.forkFrom);
    putOptional(object, "context", member.context);
    putOptional(object, "command", member.command);
    return object;
}

// Fields are read straight into `member`, so after a false return it may be partly filled and
// shouldn't be used.
bool fromJson(const QJsonValue &value, TeamMember &member, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", member.id);
    QString kind;
    reader.required("kind", kind);
    reader.required("name", member.name);
    reader.required("style", member.style);
    reader.required("ground", member.ground);
    reader.optional("sessionID", member.sessionID);
    reader.optional("forkFrom", member.forkFrom);
    reader.optional("context", member.context);
    reader.optional("command", member.command);
    // Checked before the kind is parsed, so a missing or mistyped field is reported as that and
    // not as an unknown kind with an empty name.
    if (!reader.ok())
        return false;
    const auto parsed = TeamMember::Kind::fromRawValue(kind);
    if (!parsed) {
        reader.fail(QStringLiteral("unknown member kind \"%1\"").arg(kind));
        return false;
    }
    member.kind = *parsed;
    return true;
}
