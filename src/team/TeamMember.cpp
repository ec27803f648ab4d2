/*
 * Builds the two starting members, makes copies of a member without its session, and moves members
 * to and from JSON. The kind travels as the text from rawValue, which fromJson turns back into a
 * Kind, so the writing and reading sides must agree on those words and on the key names.
 */
#include "team/TeamMember.h"

#include "store/Json.h"

QString TeamMember::Kind::rawValue() const
{
    switch (m_value) {
    case claude: return QStringLiteral("claude");
    case codex: return QStringLiteral("codex");
    case custom: return QStringLiteral("custom");
    }
    return {};
}

// Works on a copy, so this member keeps its own session. Id, kind, name, looks and command carry
// over; only the three session fields are emptied.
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

// Fields are read straight into member, so on false it may be partly filled and should not be
// used. The kind is set last, once everything else has been read.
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
    // Stops here so that a kind that could not be read isn't judged as an unknown one below.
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
