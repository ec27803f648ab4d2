/*
 * Turns a member's stored style and ground into colours and shapes and paints the round avatar
 * from them. The style getters index one constant table by enum value. resolve() settles the look
 * from overrides, member and defaults, and paint() then draws disc, mark and ring, asking mark(),
 * markColor() and ringColor() for the parts.
 */
#include "team/TeamAvatar.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace {

struct StyleRow
{
    const char *raw;
    double r, g, b;
    BlobShape::Value shape;
    MascotFace::Value face;
};

// The rows stand in the order of TeamAvatarStyle::Value, since m_value is the index: focused is 4
// and finds the fifth row. A new case needs its row at the same position and a higher count; a row
// missing at the end would still compile, as a zeroed one with a null raw.
constexpr std::array<StyleRow, TeamAvatarStyle::count> styles = {{
    {"classic", 0.78, 0.87, 0.98, BlobShape::pebble, MascotFace::happy},
    {"cloud", 0.8, 0.92, 0.84, BlobShape::cloud, MascotFace::laughing},
    {"curious", 0.98, 0.88, 0.78, BlobShape::squircle, MascotFace::curious},
    {"proud", 0.99, 0.91, 0.7, BlobShape::droplet, MascotFace::proud},
    {"focused", 0.86, 0.84, 0.97, BlobShape::hexagon, MascotFace::attentive},
    {"bright", 0.98, 0.84, 0.86, BlobShape::capsule, MascotFace::excited},
    {"calm", 0.86, 0.9, 0.9, BlobShape::circle, MascotFace::shy},
    {"chatty", 0.8, 0.91, 0.96, BlobShape::speechBubble, MascotFace::surprised},
}};

} // namespace

QString TeamAvatarStyle::rawValue() const
{
    return QString::fromLatin1(styles[m_value].raw);
}

QString TeamAvatarStyle::title() const
{
    const QString raw = rawValue();
    return raw.left(1).toUpper() + raw.mid(1);
}

QColor TeamAvatarStyle::tint() const
{
    const StyleRow &row = styles[m_value];
    return QColor::fromRgbF(float(row.r), float(row.g), float(row.b));
}

BlobShape TeamAvatarStyle::shape() const
{
    return styles[m_value].shape;
}

MascotFace TeamAvatarStyle::expression() const
{
    return styles[m_value].face;
}

TeamAvatarStyle TeamAvatarStyle::of(const TeamMember &member)
{
    if (const auto stored = fromRawValue(member.style))
        return *stored;
    return TeamAvatarStyle(member.kind == TeamMember::Kind::claude ? curious : focused);
}

QString TeamAvatarGround::rawValue() const
{
    return m_value == night ? QStringLiteral("night") : QStringLiteral("pastel");
}

QString TeamAvatarGround::title() const
{
    return m_value == night ? QStringLiteral("Night sky") : QStringLiteral("Pastel");
}

TeamAvatarGround TeamAvatarGround::of(const TeamMember &member)
{
    // The match is exact, case included: "Night" or an empty ground gives pastel.
    return TeamAvatarGround(member.ground == QLatin1String("night") ? night : pastel);
}

TeamAvatarLook TeamAvatarLook::resolve(const std::optional<TeamMember> &member, std::optional<TeamAvatarStyle> style,
                                       std::optional<TeamAvatarGround> ground)
{
    TeamAvatarLook look;
    // Style and ground are settled separately, so overriding the style alone leaves the member's
    // own ground in place.
    look.style = style ? *style : member ? TeamAvatarStyle::of(*member) : TeamAvatarStyle(TeamAvatarStyle::classic);
    look.ground = ground ? *ground : member ? TeamAvatarGround::of(*member) : TeamAvatarGround(TeamAvatarGround::pastel);
    return look;
}

CompanionMarkShape TeamAvatarLook::mark() const
{
    CompanionMarkShape mark;
    mark.shape = style.shape();
    mark.expression = style.expression();
    mark.eyeScale = 1.45;
    mark.eyeRise = -0.065;
    mark.eyeShift = 0;
    mark.drawsEyes = true;
    mark.eyeSpacing = 0.172;
    return mark;
}

QColor TeamAvatarLook::markColor() const
{
    const float level = ground == TeamAvatarGround::night ? 0.96f : 0.07f;
    return QColor::fromRgbF(level, level, level);
}

QColor TeamAvatarLook::ringColor() const
{
    return ground == TeamAvatarGround::night ? QColor::fromRgbF(1, 1, 1, 0.14f) : QColor(Qt::transparent);
}

void TeamAvatarLook::paint(QPainter &painter, double size) const
{
    // Render hint, pen and brush change below, so the caller's painter state is saved here and put
    // back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF disc(0, 0, size, size);
    if (ground == TeamAvatarGround::night) {
        // From the top-trailing corner to the bottom-leading one.
        QLinearGradient sky(disc.topRight(), disc.bottomLeft());
        sky.setColorAt(0, QColor(34, 44, 74));
        sky.setColorAt(1, QColor(12, 16, 32));
        painter.setBrush(sky);
    } else {
        painter.setBrush(style.tint());
    }
    painter.drawEllipse(disc);
    // For a size of 100 the mark gets a square of 60, from 20 to 80 both ways.
    const double markSide = 0.6 * size;
    const QRectF markRect((size - markSide) / 2, (size - markSide) / 2, markSide, markSide);
    painter.setBrush(markColor());
    painter.drawPath(mark().path(markRect));
    if (ringColor().alpha() > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ringColor(), 1));
        // Half of the 1-wide pen falls on either side of the path, so the ellipse is drawn in by
        // 0.5 to keep the ring within the disc.
        painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}
