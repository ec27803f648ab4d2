#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One colour of the glow round the closed notch: playing media in the track's colour, a coding
// agent (or a running timer), Codex, or a waiting update.
struct NotchGlowTint final
{
    enum class Kind { media, claude, chatGPT, update };

    Kind kind = Kind::claude;
    QColor color; // media only

    static NotchGlowTint media(const QColor &color) { return {Kind::media, color}; }
    static NotchGlowTint claude() { return {Kind::claude, {}}; }
    static NotchGlowTint chatGPT() { return {Kind::chatGPT, {}}; }
    static NotchGlowTint update() { return {Kind::update, {}}; }

    QColor base() const;
    // The media colour blended 55 % towards white; fixed colours for the others.
    QColor highlight() const;
    // The alpha of the stroke: along the notch outline, or round an orbit.
    double strokeAlpha(bool orbit) const;
    QColor stroke(bool orbit) const;

    // Media tints are equal when their colours are; the others by kind.
    friend bool operator==(const NotchGlowTint &a, const NotchGlowTint &b)
    {
        return a.kind == b.kind && (a.kind != Kind::media || a.color == b.color);
    }
};

// The identity of a tint list, for a view made anew when its tints change.
QString glowTintsKey(const QList<NotchGlowTint> &tints);

// How strongly a tint list glows: quiet when its style tint (claude when present, else the first)
// is chatGPT.
struct GlowStyle final
{
    double strokeWidth = 1.7;
    double shadowRadius = 9;
    double layerOpacity = 0.6;
    double breatheFrom = 0.6;
    double breatheTo = 1.0;

    static GlowStyle of(const QList<NotchGlowTint> &tints);
    friend bool operator==(const GlowStyle &, const GlowStyle &) = default;
};

// The opacity of the stroke's breathing at `seconds`: a 2.2 s ease-in-out swing between the
// style's two values for a steady tint, an irregular 3.4 s flicker for media.
double glowBreath(const NotchGlowTint &first, const GlowStyle &style, double seconds);
// How far a two-tint glow has swung from the first tint towards the second (0 to 1, 3 s each way).
double glowSwing(double seconds);
