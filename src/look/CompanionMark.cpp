/*
 * Turns a shape and a face into one fillable path. path() samples the shape's polar profile
 * through nodes(), joins the points with smoothOutline() and adds the outline of each eye as a
 * further subpath. The geometry is built around the origin, with y growing downwards and sizes in
 * proportion to the rect's shorter side, and moves to the rect's centre only at the end.
 */
#include "look/CompanionMark.h"

#include <QLineF>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// The angle brought into (-π, π].
double wrap(double x)
{
    // Going through sine and cosine handles any number of turns, in either direction.
    return std::atan2(std::sin(x), std::cos(x));
}

double positiveMod(double x, double m)
{
    // fmod keeps the sign of x, so a negative remainder is moved up by m: for x = -1 and m = 3, -1
    // becomes 2.
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

// A superellipse of half-axes a (vertical) and b (horizontal) and exponent n.
double superellipse(double t, double a, double b, double n)
{
    // At t = 0 the sine term vanishes and the radius is b; at t = π/2 it is a. An exponent of 2
    // gives an ellipse, and larger ones fill out toward a rectangle.
    return 1 / std::pow(std::pow(std::abs(std::sin(t)) / a, n) + std::pow(std::abs(std::cos(t)) / b, n), 1 / n);
}

double length(const QPointF &p)
{
    return std::hypot(p.x(), p.y());
}

} // namespace

QString BlobShape::rawValue() const
{
    // The value is the index, so the names must stay in the order of the enum.
    static const std::array<QString, count> names = {
        QStringLiteral("circle"), QStringLiteral("pebble"), QStringLiteral("squircle"),
        QStringLiteral("capsule"), QStringLiteral("triangle"), QStringLiteral("hexagon"),
        QStringLiteral("cloud"), QStringLiteral("droplet"), QStringLiteral("speechBubble")};
    return names[m_value];
}

BlobShape::Profile BlobShape::profile(double t) const
{
    switch (m_value) {
    case circle: return {1, 0};
    case pebble: return {1 + 0.085 * std::cos(2 * t + 0.9) + 0.045 * std::cos(3 * t - 1.7), 0};
    case squircle: return {superellipse(t, 1.03, 1.03, 4.2), 0.1};
    case capsule: return {superellipse(t, 0.8, 1.34, 3.4), 0.06};
    case triangle: {
        // The angle from the middle of the nearest side, from -π/3 to π/3. Dividing by its cosine
        // draws a straight side: the factor is 0.58 in the middle and 1.16 at a corner, where
        // sharpness peaks at 0.62. At t = -π/2, a is -π/3, so one corner points up.
        const double a = positiveMod(t + pi / 2, 2 * pi / 3) - pi / 3;
        return {1.16 * std::cos(pi / 3) / std::cos(a), 0.62 * std::pow(std::abs(a) / (pi / 3), 3.36)};
    }
    case hexagon: {
        // As for the triangle, with six sides: t = 0 falls on a corner, and the top is the middle
        // of a flat side.
        const double a = positiveMod(t, pi / 3) - pi / 6;
        return {1.03 * (std::sqrt(3.0) / 2) / std::cos(a), 0.7 * std::pow(std::abs(a) / (pi / 6), 4.08)};
    }
    case cloud: return {1 + 0.098 * std::cos(6 * t + 0.5) + 0.03 * std::cos(3 * t - 1.1), 0};
    case droplet: {
        // The distance from the top in units of 0.85 radians. Beyond that c is 0 and the outline
        // is a plain circle; at the tip the factor is 1.36. wrap() lets the last nodes of the turn
        // count as close to the top too.
        const double d = std::abs(wrap(t + pi / 2)) / 0.85;
        const double c = std::pow(1 - std::min(d, 1.0), 3);
        return {1 + 0.36 * c, 0.92 * c};
    }
    case speechBubble: {
        // The tail peaks at 2.23 radians, at the lower left, and fades to nothing 0.4 radians to
        // either side. With 28 nodes only numbers 16 to 18 fall inside it, and 17, at about 2.244,
        // forms the tip; another node count would change the tail's form.
        const double e = std::max(0.0, 1 - std::abs(wrap(t - 2.23)) / 0.4);
        return {0.32 * e * e + superellipse(t, 0.78, 1.34, 4.2), 0.78 * e * e};
    }
    }
    return {1, 0};
}

QString MascotFace::rawValue() const
{
    // Indexed by the value, so this order must match the enum as well.
    static const std::array<QString, count> names = {
        QStringLiteral("neutral"), QStringLiteral("attentive"), QStringLiteral("surprised"),
        QStringLiteral("excited"), QStringLiteral("happy"), QStringLiteral("laughing"),
        QStringLiteral("angry"), QStringLiteral("sad"), QStringLiteral("scared"),
        QStringLiteral("suspicious"), QStringLiteral("confused"), QStringLiteral("curious"),
        QStringLiteral("proud"), QStringLiteral("shy"), QStringLiteral("unimpressed"),
        QStringLiteral("sleepy")};
    return names[m_value];
}

EyePair MascotFace::eyes() const
{
    // An untilted eye is a vertical stroke; a quarter turn lays it flat.
    constexpr double flat = pi / 2;
    const auto same = [](EyeShape e) { return EyePair{e, e}; };
    // Both eyes share everything but the tilt, which is given separately for the right one.
    const auto tilted = [](EyeShape e, double right) {
        EyeShape r = e;
        r.tilt = right;
        return EyePair{e, r};
    };
    // The numbers are length, width, tilt, curve, dx and dy, in the order of EyeShape's fields;
    // opacity keeps its default of 1.
    switch (m_value) {
    case neutral: return same({0.15, 0.07, 0.62, 0, 0.03, -0.055});
    case attentive: return same({0.15, 0.072, 0, 0, 0, 0});
    case surprised: return same({0.02, 0.108, 0, 0, 0, 0});
    case excited: return same({0.205, 0.086, 0, 0, 0, -0.008});
    case happy: return same({0.068, 0.058, flat, -0.026, 0, 0.01});
    case laughing: return same({0.086, 0.06, flat, -0.04, 0, 0});
    case angry: return tilted({0.104, 0.058, -0.85, 0, 0, 0.004}, 0.85);
    case sad: return tilted({0.098, 0.06, 0.75, 0, 0, 0.012}, -0.75);
    case scared: return same({0.03, 0.118, 0, 0, 0, -0.02});
    case suspicious: return tilted({0.056, 0.056, flat - 0.16, 0, 0, 0.006}, -(flat - 0.16));
    case confused: return {{0.04, 0.096, 0, 0, 0, -0.006}, {0.13, 0.062, 0.3, 0, 0, 0.008}};
    case curious: return {{0.17, 0.078, 0.18, 0, 0, -0.012}, {0.075, 0.07, 0, 0, 0, 0.01}};
    case proud: return same({0.08, 0.058, flat, -0.034, 0, -0.004});
    case shy: return same({0.055, 0.062, 0, 0, 0.02, 0.03});
    case unimpressed: return same({0.078, 0.052, flat, 0, 0, 0.004});
    case sleepy: return same({0.082, 0.054, flat, 0.02, 0, 0.026});
    }
    return same({});
}

QPainterPath CompanionMarkShape::smoothOutline(const QList<CompanionNode> &nodes)
{
    QPainterPath path;
    const qsizetype n = nodes.size();
    if (n < 4)
        return path;
    // Wraps the index at both ends, so that the curve closes: with 28 nodes, -1 reads node 27 and
    // 29 reads node 1.
    const auto at = [&](qsizetype i) -> const CompanionNode & { return nodes[((i % n) + n) % n]; };
    path.moveTo(nodes[0].p);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF A = at(i - 1).p, B = at(i).p, C = at(i + 1).p, D = at(i + 2).p;
        // The knot spacing is the square root of the distance. The lower bound avoids a division
        // by zero where two nodes coincide.
        const double tAB = std::max(1e-5, std::sqrt(length(B - A)));
        const double tBC = std::max(1e-5, std::sqrt(length(C - B)));
        const double tCD = std::max(1e-5, std::sqrt(length(D - C)));
        // The tangents at B and C, scaled to this segment's knot interval, so that a third of each
        // gives the cubic's control point.
        const QPointF mB = tBC * ((B - A) / tAB - (C - A) / (tAB + tBC) + (C - B) / tBC);
        const QPointF mC = tBC * ((C - B) / tBC - (D - B) / (tBC + tCD) + (D - C) / tCD);
        // The tangent a corner uses instead, along the chord. At sharpness 1 the control points
        // lie 0.14 of the chord from its ends and the segment is straight, so it no longer shares
        // a direction with its neighbour; values between blend the two.
        const QPointF k = 0.42 * (C - B);
        const double sB = std::clamp(at(i).sharp, 0.0, 1.0);
        const double sC = std::clamp(at(i + 1).sharp, 0.0, 1.0);
        const QPointF c1 = B + (mB + (k - mB) * sB) / 3;
        const QPointF c2 = C - (mC + (k - mC) * sC) / 3;
        path.cubicTo(c1, c2, C);
    }
    path.closeSubpath();
    return path;
}

QList<CompanionNode> CompanionMarkShape::nodes(double radius) const
{
    QList<CompanionNode> list;
    list.reserve(nodeCount);
    for (int i = 0; i < nodeCount; ++i) {
        // Starts at the top and runs clockwise on screen, stopping one step short of a full turn
        // so that the first node isn't repeated.
        const double t = i * 2 * pi / nodeCount - pi / 2;
        const BlobShape::Profile p = shape.profile(t);
        list.append({QPointF(radius * p.radius * std::cos(t), radius * p.radius * std::sin(t)), p.sharpness});
    }
    return list;
}

QPainterPath CompanionMarkShape::eye(const EyeShape &eye, double side, int sign) const
{
    // eyeScale changes the length and width of the stroke, not its curve or position.
    const double L = std::max(0.0, eye.length) * side * eyeScale;
    QPainterPath stroke(QPointF(0, -L / 2));
    // A quadratic's middle lies halfway to its control point, hence the 2: a curve of 0.03 at side
    // 100 puts the control at x = 6 and the middle at x = 3.
    stroke.quadTo(QPointF(2 * eye.curve * side, 0), QPointF(0, L / 2));
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(0.004, eye.width) * side * eyeScale);
    // Round caps add half the width at each end, so a straight eye of length 0.15 and width 0.072
    // is 0.222 of the side tall.
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    QTransform move;
    // QTransform applies the later call first: the eye turns about its own centre and then moves.
    // Rotating before translating would swing it around the middle of the mark. Each eye takes
    // half the spacing, 8.6 for the default 0.172 at side 100.
    move.translate((eye.dx + eyeShift) * side + sign * eyeSpacing * side / 2, (eye.dy + eyeRise) * side);
    move.rotateRadians(eye.tilt);
    return move.map(stroker.createStroke(stroke));
}

QPainterPath CompanionMarkShape::path(const QRectF &rect) const
{
    const double side = std::min(rect.width(), rect.height());
    // A factor of 1 leaves 2% of the side free at each edge. Larger factors can reach past the
    // rect: the droplet's tip lies about 0.65 of the side above the centre.
    const double R = 0.5 * side * 0.96;
    QPainterPath mark = smoothOutline(nodes(R));
    if (drawsEyes) {
        EyePair pair = customEyes.value_or(expression.eyes());
        // An expression's tilt and curve are negated on this local copy, while custom eyes are
        // used as given, so the same numbers turn opposite ways in the two.
        if (!customEyes) {
            for (EyeShape *e : {&pair.first, &pair.second}) {
                e->tilt = -e->tilt;
                e->curve = -e->curve;
            }
        }
        mark.addPath(eye(pair.first, side, -1));
        mark.addPath(eye(pair.second, side, +1));
    }
    // A point inside an eye lies within two outlines and stays empty. Where two eyes overlapped it
    // would lie within three and be filled again.
    mark.setFillRule(Qt::OddEvenFill);
    return mark.translated(rect.center());
}
