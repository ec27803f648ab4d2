/*
 * Turns a movement script for each pet into one animation layer holding its frames in both
 * directions. The layer's picker chooses the frame and the facing, its offset gives the place, and
 * both wrap the time to the script's length so that they loop together. A rebuild asks for new
 * scripts, so pets start over after a change of size or scale.
 */
#include "ui/ambient/NotchPet.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSpriteWidth = 40;
constexpr double kSpriteHeight = 30;
constexpr double kFramesPerSecond = 8;

// The value of discrete keys at a time: the last key at or before it.
double stepValue(const std::vector<NotchPetScript::Key> &keys, double t, double fallback)
{
    // The fallback stands for times before the first key. Stopping at the first later key relies
    // on keys in time order.
    double value = fallback;
    for (const auto &key : keys) {
        if (key.time > t)
            break;
        value = key.value;
    }
    return value;
}

// The value of linear keys at a time.
double glideValue(const std::vector<NotchPetScript::Key> &keys, double t)
{
    if (keys.empty())
        return 0;
    if (t <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time)
            continue;
        const auto &a = keys[i - 1];
        const auto &b = keys[i];
        const double span = b.time - a.time;
        // Keys (0, 10) and (4, 30) give 10 + 20 * 1 / 4 = 15 at time 1.
        return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
    }
    return keys.back().value;
}

QImage atScale(const QImage &frame, qreal scale, bool mirrored)
{
    if (frame.isNull())
        return {};
    // Fast scaling does not smooth, so the sprite's pixels keep hard edges. At scale 2 the image
    // is 80 x 60 pixels.
    QImage image = frame.scaled(QSize(int(std::lround(kSpriteWidth * scale)), int(std::lround(kSpriteHeight * scale))),
                                Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrored)
        image = image.mirrored(true, false);
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

// The build function holds its own copies of the kinds, path and coin, since it runs later and
// perhaps repeatedly. An empty coin is replaced by a random even chance.
NotchPet::NotchPet(const QList<PetKind> &kinds, const NotchPetPath &path, QWidget *parent, std::function<bool()> coin)
    : LayerAnimationView(
          [kinds, path, coin = coin ? coin : std::function<bool()>([] { return QRandomGenerator::global()->bounded(2) == 1; })](
              AnimationScene &scene, const QSizeF &size, qreal scale) { build(scene, size, scale, kinds, path, coin); },
          parent)
    , m_kinds(kinds)
    , m_path(path)
{
    setObjectName(QStringLiteral("notchPet"));
}

void NotchPet::build(AnimationScene &scene, const QSizeF &size, qreal scale, const QList<PetKind> &kinds,
                     const NotchPetPath &path, const std::function<bool()> &coin)
{
    if (kinds.isEmpty())
        return;
    const double mid = size.width() / 2;
    // The sprite's bottom edge above the host's bottom: a sitting pet's empty bottom row hangs
    // below the edge.
    const double y = path.kind == NotchPetPath::Kind::sit ? -1 : (size.height() >= 32 ? 4 : 0);
    const int count = int(kinds.size());
    for (int i = 0; i < count; ++i) {
        const NotchPetScript script = NotchPetScript::forPath(kinds[i], i, count, path, mid, coin);
        const double total = script.length();
        AnimationLayer layer;
        // In a host 38 high, y = 4 puts the sprite's top at 4 and its bottom at 34. The rect
        // stands at the script's start; walking is added by the offset.
        layer.rect = QRectF(script.start - kSpriteWidth / 2, size.height() - y - kSpriteHeight, kSpriteWidth,
                            kSpriteHeight);
        // Each frame facing right, then each mirrored.
        const int n = int(script.frames.size());
        // Running sums of the durations: 0.2, 0.2 and 0.4 start at 0, 0.2 and 0.4.
        std::vector<double> starts;
        double clock = 0;
        for (const auto &frame : script.frames) {
            starts.push_back(clock);
            clock += frame.duration;
            layer.frames.append(atScale(frame.image, scale, false));
        }
        for (const auto &frame : script.frames)
            layer.frames.append(atScale(frame.image, scale, true));

        std::vector<NotchPetScript::Key> places = script.places;
        // Without a key at 0 the pet would stand at the first key's value instead of gliding there
        // from its start.
        if (places.empty() || places.front().time != 0)
            places.insert(places.begin(), {0, script.start});
        if (total > places.back().time)
            places.push_back({total, places.back().value});
        std::vector<NotchPetScript::Key> turns = script.turns;
        // With no turns the pet faces right; the picker reads turns.front(), so the list must not
        // be empty.
        if (turns.empty())
            turns.push_back({0, 1});
        const double start = script.start;
        const auto loop = [total](double seconds) { return std::fmod(std::max(0.0, seconds), total); };
        layer.pick = [starts, turns, n, loop](double seconds) {
            if (n == 0)
                return 0;
            const double t = loop(seconds);
            // Finds the first start after t and steps back one. With the starts 0, 0.2 and 0.4, t
            // = 0.3 gives index 1; facing left adds n = 3, which picks the mirrored image 4.
            const auto at = std::upper_bound(starts.begin(), starts.end(), t);
            const int index = std::max(0, int(at - starts.begin()) - 1);
            return stepValue(turns, t, turns.front().value) < 0 ? index + n : index;
        };
        layer.offset = [places, start, loop](double seconds) {
            // Places are host coordinates, while the rect already includes the start, so it is
            // taken off again.
            return QPointF(glideValue(places, loop(seconds)) - start, 0);
        };
        scene.layers.append(std::move(layer));
    }
    scene.framesPerSecond = kFramesPerSecond;
}
