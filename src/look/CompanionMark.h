#pragma once

#include "store/RawEnum.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>

// The outline of a face's mark: a closed smooth curve through 28 points whose radius follows
// the shape's formula.
class BlobShape final : public RawEnum<BlobShape>
{
public:
    enum Value : quint8 { circle, pebble, squircle, capsule, triangle, hexagon, cloud, droplet, speechBubble };
    static constexpr int count = 9;
    constexpr BlobShape() = default;
    constexpr BlobShape(Value value) : m_value(value) {} // NOLINT: a case is a shape
    constexpr operator Value() const { return m_value; }
    QString rawValue() const;

    struct Profile
    {
        double radius = 1;
        double sharpness = 0;
    };
    // The radius factor and sharpness at angle t (t = -π/2 points up; y grows downwards).
    Profile profile(double t) const;

private:
    Value m_value = circle;
};

// One eye: a stroked curve whose outline is cut out of the mark. Lengths in units of the side.
struct EyeShape final
{
    double length = 0;
    double width = 0;
    double tilt = 0;
    double curve = 0;
    double dx = 0;
    double dy = 0;
    double opacity = 1;

    friend bool operator==(const EyeShape &, const EyeShape &) = default;
};

using EyePair = std::pair<EyeShape, EyeShape>;

class MascotFace final : public RawEnum<MascotFace>
{
public:
    enum Value : quint8 {
        neutral, attentive, surprised, excited, happy, laughing, angry, sad,
        scared, suspicious, confused, curious, proud, shy, unimpressed, sleepy,
    };
    static constexpr int count = 16;
    constexpr MascotFace() = default;
    constexpr MascotFace(Value value) : m_value(value) {} // NOLINT: a case is a face
    constexpr operator Value() const { return m_value; }
    QString rawValue() const;
    // Left eye first.
    EyePair eyes() const;

private:
    Value m_value = neutral;
};

// One point of an outline; sharpness 0 is smooth, 1 a corner (clamped to that range).
struct CompanionNode final
{
    QPointF p;
    double sharp = 0;
};

// The mark: the blob with its eyes as holes (fill it with the even-odd rule).
struct CompanionMarkShape final
{
    BlobShape shape;
    MascotFace expression;
    double eyeScale = 1;
    double eyeRise = 0;
    double eyeShift = 0;
    bool drawsEyes = true;
    double eyeSpacing = 0.172;
    std::optional<EyePair> customEyes;

    static constexpr int nodeCount = 28;

    // Centripetal Catmull–Rom through the nodes as closed cubic segments; fewer than 4 nodes
    // give an empty path.
    static QPainterPath smoothOutline(const QList<CompanionNode> &nodes);
    // The 28 outline nodes for a mark of radius R, centred on the origin.
    QList<CompanionNode> nodes(double radius) const;
    // The outline of one eye (side sign -1 left, +1 right), centred on the origin.
    QPainterPath eye(const EyeShape &eye, double side, int sign) const;
    QPainterPath path(const QRectF &rect) const;
};
