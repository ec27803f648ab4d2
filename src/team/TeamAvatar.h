#pragma once

#include "agents/TeamMember.h"
#include "look/CompanionMark.h"

#include <QColor>

class QPainter;

// The faces a member can wear, stored in its record by raw value.
class TeamAvatarStyle final : public RawEnum<TeamAvatarStyle>
{
public:
    enum Value : quint8 { classic, cloud, curious, proud, focused, bright, calm, chatty };
    static constexpr int count = 8;
    constexpr TeamAvatarStyle() = default;
    constexpr TeamAvatarStyle(Value value) : m_value(value) {} // NOLINT: a case is a style
    constexpr operator Value() const { return m_value; }
    QString rawValue() const;
    // The raw value capitalised.
    QString title() const;
    // The pastel disc's colour.
    QColor tint() const;
    BlobShape shape() const;
    MascotFace expression() const;

    // The member's stored style, else curious for Claude Code and focused for the others.
    static TeamAvatarStyle of(const TeamMember &member);

private:
    Value m_value = classic;
};

class TeamAvatarGround final : public RawEnum<TeamAvatarGround>
{
public:
    enum Value : quint8 { pastel, night };
    static constexpr int count = 2;
    constexpr TeamAvatarGround() = default;
    constexpr TeamAvatarGround(Value value) : m_value(value) {} // NOLINT: a case is a ground
    constexpr operator Value() const { return m_value; }
    QString rawValue() const;
    // "Pastel" or "Night sky".
    QString title() const;

    // Night only for a member whose ground reads "night".
    static TeamAvatarGround of(const TeamMember &member);

private:
    Value m_value = pastel;
};

// What one face is drawn from: a member (or none) with optional overrides.
struct TeamAvatarLook final
{
    TeamAvatarStyle style;
    TeamAvatarGround ground;

    static TeamAvatarLook resolve(const std::optional<TeamMember> &member, std::optional<TeamAvatarStyle> style = std::nullopt,
                                  std::optional<TeamAvatarGround> ground = std::nullopt);

    // The mark as the avatar draws it, framed in `rect` (0.6 of the disc, centred).
    CompanionMarkShape mark() const;
    QColor markColor() const;
    // The ring inside the disc's edge: faint white at night, clear on pastel.
    QColor ringColor() const;
    // Disc, mark and ring in a square of `size` at the origin.
    void paint(QPainter &painter, double size) const;

    friend bool operator==(const TeamAvatarLook &, const TeamAvatarLook &) = default;
};
