#pragma once

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

class QObject;
class SpringCurve;

// A gradient that runs from the top edge of the shape it paints to its bottom edge.
class ThemeGradient final
{
public:
    explicit ThemeGradient(QGradientStops stops) : m_stops(std::move(stops)) {}

    const QGradientStops &stops() const { return m_stops; }
    // The gradient laid over `rect`: first stop at its top edge, last at its bottom edge.
    QLinearGradient in(const QRectF &rect) const;
    QBrush brush(const QRectF &rect) const { return QBrush(in(rect)); }

private:
    QGradientStops m_stops;
};

// The shared look of the app: every member is made once, on first use, and never changes.
// Several pages know the same colours under other names; those names are kept as aliases so
// each page reads the way it was designed.
class Theme final
{
public:
    Theme() = delete;

    static const QColor &text();          // white at 0.92
    static const QColor &secondaryText(); // white at 0.5
    static const QColor &tertiaryText();  // white at 0.28
    static const QColor &hairline();      // white at 0.13
    static const QColor &hoverFill();     // white at 0.08
    static const QColor &dragFill();      // white at 0.28, kept apart from tertiaryText
    static const QColor &highlight();     // white at 0.85
    static const QColor &selectedFill();  // white at 0.07
    static const ThemeGradient &rim();
    static const ThemeGradient &brightRim();
    static const ThemeGradient &glyphGradient();

    static const QColor &orange(); // sRGB (1, 0.52, 0.2)
    static const QColor &blue();   // sRGB (0.25, 0.56, 1)
    static const QColor &amber();  // sRGB (1, 0.74, 0.2)
    static const QColor &green();  // sRGB (0.3, 0.85, 0.45)
    static const QColor &red();    // sRGB (1, 0.27, 0.23)
    static const QColor &accent(); // sRGB (1, 0.58, 0.24)

    static const SpringCurve &spring();

    static const QColor &moonDeep(); // (12, 16, 32) / 255
    static const QColor &moonMid();  // (22, 30, 54) / 255
    static const QColor &moonHigh(); // (34, 44, 74) / 255

    // The same values under the names other parts of the app use.
    static const QColor &textPrimary() { return text(); }
    static const QColor &primary() { return text(); }
    static const QColor &textSecondary() { return secondaryText(); }
    static const QColor &secondary() { return secondaryText(); }
    static const QColor &textFaint() { return tertiaryText(); }
    static const QColor &faintText() { return tertiaryText(); }
    static const QColor &tertiary() { return tertiaryText(); }
    static const QColor &hover() { return hoverFill(); }
    static const QColor &chipFill() { return selectedFill(); }
    static const QColor &alertRed() { return red(); }
    static const QColor &accentGreen() { return green(); }
    static const QColor &moonLight() { return moonHigh(); }
    static const ThemeGradient &edge() { return rim(); }
    static const ThemeGradient &rimGradient() { return rim(); }
    static const ThemeGradient &edgeStrong() { return brightRim(); }
    static const ThemeGradient &edgeFocused() { return brightRim(); }
    static const ThemeGradient &edgeOn() { return brightRim(); }
    static const ThemeGradient &chipStroke() { return brightRim(); }
    static const ThemeGradient &cardBorder() { return brightRim(); }

    // The system font at a size given in points of the design (one point is one logical pixel
    // at the usual 96 dpi) and a weight.
    static QFont font(qreal size, QFont::Weight weight = QFont::Normal);
};

// The background a view sits on. Carried down the object tree like an inherited setting: a
// view reads the value set on itself or its nearest ancestor, `notch` when none sets it.
enum class Surface { notch, moonlight };

inline constexpr char SurfaceKey[] = "ombrelSurface";
Surface surfaceOf(const QObject *object);
void setSurface(QObject *object, Surface surface);

// True inside containers that want controls drawn without the accent colour.
inline constexpr char MonochromeKey[] = "ombrelMonochrome";
bool isMonochrome(const QObject *object);
void setMonochrome(QObject *object, bool monochrome);

// A short age for lists: "now", then whole minutes ("5m"), hours ("3h") or days ("2d").
QString relativeTime(const QDateTime &date);
