/*
 * Supplies the shared colours, gradients and fonts, and carries two view settings down the QObject
 * tree as dynamic properties. A setter writes on one object only; a reader climbs from its object
 * through the parents to the first one that holds a value, so nothing is copied to children. Ages
 * for lists are reckoned against the time the Clock singleton reports.
 */
#include "look/Theme.h"

#include "look/Animations.h"
#include "platform/Clock.h"

#include <QObject>
#include <QVariant>

#include <cmath>

namespace {

QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, opacity);
}

QColor rgb(qreal r, qreal g, qreal b)
{
    return QColor::fromRgbF(r, g, b);
}

QColor rgb255(int r, int g, int b)
{
    return QColor(r, g, b);
}

// Returns the nearest valid value, starting at the object itself, or an invalid QVariant when no
// ancestor has one or the object is null. A stored false is still valid, so a child set to false
// overrides an ancestor set to true.
QVariant inheritedProperty(const QObject *object, const char *key)
{
    for (const QObject *o = object; o; o = o->parent()) {
        const QVariant value = o->property(key);
        if (value.isValid())
            return value;
    }
    return {};
}

} // namespace

QLinearGradient ThemeGradient::in(const QRectF &rect) const
{
    // Both end points share the same x, so colour varies only vertically. The coordinates are
    // those of this rect, so a shape at another place or height needs its own gradient.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setStops(m_stops);
    return gradient;
}

// Each static is initialised at its first call, so it can be used from other static initialisers,
// and callers may hold on to the returned reference.
const QColor &Theme::text() { static const QColor c = white(0.92); return c; }
const QColor &Theme::secondaryText() { static const QColor c = white(0.5); return c; }
const QColor &Theme::tertiaryText() { static const QColor c = white(0.28); return c; }
const QColor &Theme::hairline() { static const QColor c = white(0.13); return c; }
const QColor &Theme::hoverFill() { static const QColor c = white(0.08); return c; }
const QColor &Theme::dragFill() { static const QColor c = white(0.28); return c; }
const QColor &Theme::highlight() { static const QColor c = white(0.85); return c; }
const QColor &Theme::selectedFill() { static const QColor c = white(0.07); return c; }

const ThemeGradient &Theme::rim()
{
    static const ThemeGradient g({{0.0, white(0.26)}, {0.55, white(0.085)}, {1.0, white(0.13)}});
    return g;
}

const ThemeGradient &Theme::brightRim()
{
    static const ThemeGradient g({{0.0, white(0.55)}, {0.6, white(0.2)}, {1.0, white(0.3)}});
    return g;
}

const ThemeGradient &Theme::glyphGradient()
{
    static const ThemeGradient g({{0.0, white(1.0)}, {1.0, rgb(0.66, 0.77, 1.0)}});
    return g;
}

const QColor &Theme::orange() { static const QColor c = rgb(1, 0.52, 0.2); return c; }
const QColor &Theme::blue() { static const QColor c = rgb(0.25, 0.56, 1); return c; }
const QColor &Theme::amber() { static const QColor c = rgb(1, 0.74, 0.2); return c; }
const QColor &Theme::green() { static const QColor c = rgb(0.3, 0.85, 0.45); return c; }
const QColor &Theme::red() { static const QColor c = rgb(1, 0.27, 0.23); return c; }
const QColor &Theme::accent() { static const QColor c = rgb(1, 0.58, 0.24); return c; }

const SpringCurve &Theme::spring()
{
    return notchSpring();
}

const QColor &Theme::moonDeep() { static const QColor c = rgb255(12, 16, 32); return c; }
const QColor &Theme::moonMid() { static const QColor c = rgb255(22, 30, 54); return c; }
const QColor &Theme::moonHigh() { static const QColor c = rgb255(34, 44, 74); return c; }

QFont Theme::font(qreal size, QFont::Weight weight)
{
    QFont f;
    // The ratio is fixed and no screen is consulted: size 16 becomes 12 pt.
    f.setPointSizeF(size * 72.0 / 96.0);
    f.setWeight(weight);
    return f;
}

Surface surfaceOf(const QObject *object)
{
    const QVariant value = inheritedProperty(object, SurfaceKey);
    // Only moonlight is tested for, so a missing or unrecognised value comes out as notch.
    return value.isValid() && value.toInt() == int(Surface::moonlight) ? Surface::moonlight
                                                                        : Surface::notch;
}

// Stored as a plain int, which is what surfaceOf reads back. Setting notch explicitly also shields
// a subtree from a moonlight ancestor.
void setSurface(QObject *object, Surface surface)
{
    if (object)
        object->setProperty(SurfaceKey, int(surface));
}

bool isMonochrome(const QObject *object)
{
    // An invalid QVariant converts to false, so an unset tree counts as not monochrome.
    return inheritedProperty(object, MonochromeKey).toBool();
}

void setMonochrome(QObject *object, bool monochrome)
{
    if (object)
        object->setProperty(MonochromeKey, monochrome);
}

QString relativeTime(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("now");
    const double e = double(date.msecsTo(Clock::instance().now())) / 1000.0;
    // Dates in the future give a negative age and also end here.
    if (!std::isfinite(e) || e < 60)
        return QStringLiteral("now");
    // The casts drop the fraction, so units never round up: 3599 seconds give "59m", 7199 give
    // "1h" and 90000 give "1d".
    if (e < 3600)
        return QString::number(qint64(e / 60)) + QLatin1Char('m');
    if (e < 86400)
        return QString::number(qint64(e / 3600)) + QLatin1Char('h');
    return QString::number(qint64(e / 86400)) + QLatin1Char('d');
}
