/*
 * Shows a pixel-art room with its pets walking, sleeping and answering clicks. The ticker drives
 * advance, which steps copies of the pet states, writes them back and lets drawFrames pick sprites
 * and ask for repaints; paintEvent draws from images made beforehand. Room coordinates are whole
 * art pixels, each m_pixel points wide, with heights counted up from the floor. PetHome outlives a
 * showing: places are saved there when the ticker stops and read again when the scene is shown. A
 * pet is first given a state by placeAnimal, then fitted into the built room by relayout, in that
 * order.
 */
#include "ui/ambient/PetSceneView.h"

#include "ambient/NotchPetScript.h"
#include "ambient/PetHome.h"
#include "look/ContinuousShapes.h"
#include "platform/Clock.h"
#include "platform/LaunchHooks.h"
#include "ui/controls/FrameTicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTicksPerSecond = 8;
// At 8 ticks a second, 480 ticks are one minute between looks at the daylight and theme.
constexpr qint64 kLookAgainTicks = 480;
constexpr double kFloatSeconds = 1.4;
// Measured in room pixels, like the sprite size below, and multiplied by m_pixel when used.
constexpr double kFloatRise = 14;
constexpr int kSpriteWidth = 40;
constexpr int kSpriteHeight = 30;

QString frameKey(const PetFrame &frame)
{
    // Names everything that changes a sprite's look except the kind of animal, since each Animal
    // keeps its own frames. Kind 2 with no step, phase 0 and a blink gives "2.-1.0.1". Anything
    // new that alters the drawing must join the key, or a stale frame is shown.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(int(frame.pose.kind))
        .arg(frame.pose.step.value_or(-1))
        .arg(frame.phase)
        .arg(frame.blink ? 1 : 0);
}

double floatOpacity(double t)
{
    // 0, 1, 1, 0 at 0, 0.15, 0.6 and 1 of the way.
    if (t < 0.15)
        return t / 0.15;
    // Over a 1.4-second flight the picture is fully visible from 0.21 to 0.84 seconds; at 0.8 of
    // the way it is half faded.
    if (t < 0.6)
        return 1;
    return std::max(0.0, (1 - t) / 0.4);
}

long roundAway(double value)
{
    return std::lround(value);
}

} // namespace

PetSceneView::PetSceneView(PetHome &home, double radius, QWidget *parent, RoomBuilder build, PetRandom *random)
    : QWidget(parent)
    , m_home(home)
    , m_radius(radius)
    , m_buildRoom(build ? std::move(build)
                        : RoomBuilder([](int w, int h, int corner, PetDaylight light, PetTheme theme) {
                              return PetRoom::build(w, h, corner, light, theme);
                          }))
    , m_random(random ? *random : PetRandom::system())
    , m_ticker(new FrameTicker(this, kTicksPerSecond, [this] { advance(); }))
    , m_epoch(Clock::instance().now())
{
    setObjectName(QStringLiteral("petScene"));
    // Moves must arrive without a pressed button for the hand cursor to follow the pets.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(m_ticker, &FrameTicker::tickingChanged, this, &PetSceneView::followTicker);
    connect(&m_home, &PetHome::animalsChanged, this, &PetSceneView::syncAnimals);
    syncAnimals();
}

PetSceneView::~PetSceneView()
{
    // Leaving for good is leaving the window; the ticker stopping as the widget goes must not
    // call back into it.
    disconnect(m_ticker, nullptr, this, nullptr);
    // If the ticker stopped earlier, followTicker saved the places then; saving again would only
    // make the time of leaving too late.
    if (m_ticker->isTicking())
        savePlaces();
}

std::vector<PetState> PetSceneView::states() const
{
    std::vector<PetState> states;
    states.reserve(m_animals.size());
    for (const Animal &animal : m_animals)
        states.push_back(animal.state);
    return states;
}

void PetSceneView::takeStates(const std::vector<PetState> &states)
{
    // Matches by position, so m_animals must not gain, lose or reorder pets between states() and
    // this call. Only the state is written: cached frames and the placed flag stay.
    for (size_t i = 0; i < states.size() && i < m_animals.size(); ++i)
        m_animals[i].state = states[i];
}

PetSpots PetSceneView::spots() const
{
    if (!m_room)
        return {};
    PetSpots spots = m_room->spots();
    spots.floor = m_room->floor;
    spots.seat = m_room->seat;
    spots.bedLift = m_room->bedLift;
    return spots;
}

double PetSceneView::seconds() const
{
    // A clock set back before the epoch gives 0 rather than a negative time, which would make a
    // bad frame index in paintEvent.
    return std::max<qint64>(0, m_epoch.msecsTo(Clock::instance().now())) / 1000.0;
}

int PetSceneView::hour() const
{
    return Clock::instance().now().toLocalTime().time().hour();
}

double PetSceneView::roomTop() const
{
    // The room stands on the view's bottom edge, and what its whole pixels don't fill is left at
    // the top: a height of 200 with 60 rows of 3 points gives 20.
    return m_room ? height() - double(m_room->height) * m_pixel : 0;
}

QImage PetSceneView::scaled(const QImage &image) const
{
    if (image.isNull())
        return {};
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels without smoothing, to keep hard pixel edges: 40 pixels at 3 points
    // and a ratio of 1.5 become 180 device pixels, shown as 120 points.
    QImage out = image.scaled(QSize(int(std::lround(image.width() * m_pixel * dpr)),
                                    int(std::lround(image.height() * m_pixel * dpr))),
                              Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.setDevicePixelRatio(dpr);
    return out;
}

void PetSceneView::syncAnimals()
{
    const QList<PetKind> kinds = m_home.animals();
    // Pets that stay keep their state and cached frames; only kinds that left are erased, and
    // erase hands back the next iterator.
    for (auto it = m_animals.begin(); it != m_animals.end();) {
        if (kinds.contains(it->state.kind)) {
            ++it;
            continue;
        }
        // The purr is the cat's.
        if (it->state.kind == PetKind::cat && m_home.player())
            m_home.player()->stop();
        it = m_animals.erase(it);
    }
    for (PetKind kind : kinds) {
        const bool there = std::any_of(m_animals.begin(), m_animals.end(),
                                       [&](const Animal &animal) { return animal.state.kind == kind; });
        if (there)
            continue;
        Animal animal;
        animal.state.kind = kind;
        m_animals.push_back(animal);
        // Before the scene is on screen a new pet just waits in the list, and showEvent places it.
        if (m_inWindow)
            placeAnimal(m_animals.size() - 1, true);
    }
    relayout();
    update();
}

void PetSceneView::placeAnimal(size_t index, bool newcomer)
{
    Animal &animal = m_animals[index];
    const PetKind kind = animal.state.kind;
    std::optional<PetHome::Left> saved;
    if (const auto found = m_home.left.find(kind); found != m_home.left.end())
        saved = found->second;
    // Seconds since the places were last saved, or 0 if they never were.
    const double away = m_home.leftAt ? m_home.leftAt->msecsTo(Clock::instance().now()) / 1000.0 : 0;
    const auto pose = LaunchHooks::petPose();
    std::vector<PetState> pets = states();
    m_home.left[kind] = placePet(pets, index, saved, away, newcomer, pose, hour(), m_random, m_tick);
    takeStates(pets);
    // Makes the next relayout fit this pet into the room, so callers must run relayout afterwards.
    m_animals[index].placed = false;
}

void PetSceneView::relayout()
{
    // Laid out only once on screen, at its real size.
    if (!isVisible() || width() <= 20 || height() <= 20)
        return;
    const PetDaylight light = currentPetDaylight();
    const PetTheme theme = currentPetTheme();
    // Building and scaling a room is the costly part, so it happens only for a new size, daylight
    // or theme. Without a room, every call tries again.
    if (!m_room || size() != m_builtFor || m_builtLight != light || m_builtTheme != theme) {
        const auto canvas = PetRoom::canvasFor(width(), height(), m_radius);
        if (!canvas)
            return;
        // Must be set before the images below are made, because scaled() multiplies by it.
        m_pixel = canvas->pixel;
        PetRoom room = m_buildRoom(canvas->width, canvas->height, canvas->corner, light, theme);
        ++m_builds;
        m_builtFor = size();
        m_builtLight = light;
        m_builtTheme = theme;
        m_ambientImages.clear();
        m_bedFrontImages.clear();
        if (room.isEmpty()) {
            m_room.reset();
            m_roomImage = {};
        } else {
            m_room = std::move(room);
            m_roomImage = scaled(m_room->image);
            for (const RoomAmbient &ambient : m_room->ambient) {
                std::vector<QImage> frames;
                for (const QImage &frame : ambient.frames)
                    frames.push_back(scaled(frame));
                m_ambientImages.push_back(std::move(frames));
            }
            // Only a front's first frame is shown.
            for (const auto &[kind, front] : m_room->bedFronts)
                if (!front.frames.empty())
                    m_bedFrontImages[kind] = scaled(front.frames.front());
        }
        // Floor, seat and bed may lie elsewhere in the new room, so all pets are fitted again.
        for (Animal &animal : m_animals)
            animal.placed = false;
        update();
    }
    if (!m_room)
        return;
    const PetSpots room = spots();
    for (Animal &animal : m_animals) {
        if (animal.placed)
            continue;
        animal.placed = true;
        std::optional<PetHome::Left> saved;
        if (const auto found = m_home.left.find(animal.state.kind); found != m_home.left.end())
            saved = found->second;
        placeInRoom(animal.state, saved, room);
    }
    drawFrames();
}

void PetSceneView::advance()
{
    if (!m_room)
        return;
    ++m_tick;
    if (m_tick % kLookAgainTicks == 0
        && (m_builtLight != currentPetDaylight() || m_builtTheme != currentPetTheme()))
        relayout();
    // Only what moves is painted again: the pets where they were and are, the animated
    // overlays and the floating pictures.
    for (const Animal &animal : m_animals)
        m_dirty += petRect(animal).toAlignedRect();
    const double top = roomTop();
    for (size_t i = 0; i < m_room->ambient.size() && i < m_ambientImages.size(); ++i) {
        const RoomAmbient &ambient = m_room->ambient[i];
        if (m_ambientImages[i].size() > 1)
            m_dirty += QRectF(ambient.x * m_pixel, top + ambient.y * m_pixel, ambient.width * m_pixel,
                              ambient.height * m_pixel)
                           .toAlignedRect();
    }
    // Added before the expired ones are erased, so that the area of a finished float is painted
    // over once more.
    for (const Float &f : m_floats)
        m_dirty += floatBounds(f);
    const double now = seconds();
    std::erase_if(m_floats, [&](const Float &f) { return now - f.start >= kFloatSeconds; });
    const PetSpots room = spots();
    std::vector<PetState> pets = states();
    const int h = hour();
    for (size_t i = 0; i < pets.size(); ++i) {
        // The pets step one after another on the same copy, so the second is stepped with the
        // first already moved.
        for (const PetFloat &f : stepPet(pets, i, room, m_random, h, m_tick))
            floatSprite(f.sprite == PetFloat::Sprite::heart ? heartImage() : sleepGlyph(), f.x, f.y, f.drift);
    }
    takeStates(pets);
    drawFrames();
}

void PetSceneView::drawFrames()
{
    if (!m_room)
        return;
    const PetSpots room = spots();
    for (Animal &animal : m_animals) {
        const PetFrame frame = petFrame(animal.state, room, m_tick);
        // An unchanged key needs no new sprite. Frames are rendered on first use and then kept for
        // as long as the pet is in the list.
        const QString key = frameKey(frame);
        if (animal.shown == key)
            continue;
        if (!animal.frames.contains(key)) {
            QImage image = renderPetFrame(animal.state.kind, frame.pose, frame.phase, frame.blink);
            if (image.isNull()) {
                // Shows nothing until its frame changes, then tries again.
                animal.shown.reset();
                continue;
            }
            animal.frames.emplace(key, std::move(image));
        }
        animal.shown = key;
    }
    // Pets with an unchanged frame count too, as they may have moved. With the old places added by
    // advance, this repaints both ends of a step.
    for (const Animal &animal : m_animals)
        m_dirty += petRect(animal).toAlignedRect();
    update(m_dirty);
    m_dirty = {};
}

QRect PetSceneView::floatBounds(const Float &f) const
{
    const QSizeF size(f.image.width() * m_pixel, f.image.height() * m_pixel);
    const QRectF from(f.from - QPointF(size.width() / 2, size.height() / 2), size);
    const QRectF to(f.to - QPointF(size.width() / 2, size.height() / 2), size);
    // The flight is a straight line, so the box round its start and end covers every point
    // between. One more pixel on each side allows for rounding.
    return from.united(to).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void PetSceneView::floatSprite(const QImage &image, double x, double y, double drift)
{
    if (image.isNull() || !m_room)
        return;
    const double p = m_pixel;
    // With a view height of 180, 60 rows, floor row 50 and 3 points a pixel, the floor line is at
    // 153. A float at height 10 starts at 123 and ends at 81.
    const double floorLine = height() - double(m_room->height - 1 - m_room->floor) * p;
    Float f;
    f.image = image;
    f.from = QPointF(x * p, floorLine - y * p);
    f.to = QPointF((x + drift) * p, f.from.y() - kFloatRise * p);
    f.start = seconds();
    update(floatBounds(f));
    m_floats.push_back(std::move(f));
}

QRectF PetSceneView::petRect(const Animal &animal) const
{
    if (!m_room)
        return {};
    const double p = m_pixel;
    // Rounded to whole room pixels, so sprites stay on the art's grid while the state moves in
    // fractions.
    const double x = double(roundAway(animal.state.x)) * p;
    // In the same room a pet with no lift has its box end 21 points above the bottom edge, at 159:
    // two room pixels below the floor line.
    const double bottom = double(roundAway(animal.state.lift) + m_room->height - m_room->floor - 3) * p;
    return QRectF(x - kSpriteWidth * p / 2, height() - bottom - kSpriteHeight * p, kSpriteWidth * p,
                  kSpriteHeight * p);
}

QPointF PetSceneView::roomPoint(const QPointF &point) const
{
    if (!m_room)
        return {};
    const double p = m_pixel;
    // The reverse of the sum in floatSprite: there, the point 90, 123 gives x 30 and height 10.
    // Clicks and floats must keep using the same floor line.
    return {point.x() / p, (height() - point.y()) / p - (m_room->height - 1 - m_room->floor)};
}

std::optional<size_t> PetSceneView::petAt(const QPointF &point) const
{
    if (!m_room)
        return std::nullopt;
    const QPointF at = roomPoint(point);
    // The leading colons reach the free function, which this method's own name would otherwise
    // hide.
    return ::petAt(states(), at.x(), at.y());
}

void PetSceneView::savePlaces()
{
    // Without a room there are no spots to describe a place by, so the earlier saved places stay.
    if (!m_room)
        return;
    const PetSpots room = spots();
    for (const Animal &animal : m_animals)
        m_home.left[animal.state.kind] = leftPlace(animal.state, room);
    m_home.leftAt = Clock::instance().now();
    if (m_home.player())
        m_home.player()->stop();
}

void PetSceneView::followTicker(bool ticking)
{
    if (!ticking)
        savePlaces();
}

void PetSceneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PetSceneView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the taskbar resumes; a scene put on screen takes up its places.
    if (event->spontaneous() || m_inWindow)
        return;
    m_inWindow = true;
    // Places come first: relayout then fits in each pet whose placed flag this cleared.
    for (size_t i = 0; i < m_animals.size(); ++i)
        placeAnimal(i, false);
    relayout();
}

void PetSceneView::hideEvent(QHideEvent *event)
{
    // Minimising is spontaneous and keeps the scene in its window, so coming back doesn't place
    // the pets anew.
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_inWindow = false;
}

void PetSceneView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_room)
        return;
    const bool over = petAt(event->position()).has_value();
    // The cursor is set only when the answer changes. A pet walking under a still pointer has no
    // effect until the next move.
    if (over == m_overPet)
        return;
    m_overPet = over;
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PetSceneView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_overPet)
        return;
    m_overPet = false;
    setCursor(Qt::ArrowCursor);
}

void PetSceneView::mousePressEvent(QMouseEvent *event)
{
    if (!m_room)
        return;
    const QPointF at = roomPoint(event->position());
    std::vector<PetState> pets = states();
    const PetClick click = clickPets(pets, at.x(), at.y(), spots(), m_tick);
    takeStates(pets);
    if (click.purr)
        m_home.playSound();
    if (click.redraw)
        drawFrames();
    if (!click.answered || click.hearts == 0)
        return;
    // Later hearts look the pet up by kind, since its index may have changed or the pet may be
    // gone by then.
    const PetKind kind = m_animals[*click.answered].state.kind;
    QPointer<PetSceneView> self(this);
    for (int k = 0; k < click.hearts; ++k) {
        const auto heart = [self, kind] {
            // The delayed calls can run after the view is destroyed or taken off screen; the
            // guarded pointer and the flag end them there.
            if (!self || !self->m_inWindow)
                return;
            for (const Animal &animal : self->m_animals) {
                if (animal.state.kind != kind)
                    continue;
                const PetFloat f = clickHeart(animal.state, self->m_random);
                self->floatSprite(heartImage(), f.x, f.y, f.drift);
            }
        };
        if (k == 0)
            heart();
        else
            Clock::instance().schedule(500 * k, heart);
    }
}

void PetSceneView::paintEvent(QPaintEvent *)
{
    if (!m_room)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_radius > 0)
        p.setClipPath(continuousRoundedRect(rect(), m_radius));
    const double top = roomTop();
    const double px = m_pixel;
    p.drawImage(QPointF(0, top), m_roomImage);
    const double now = seconds();
    for (size_t i = 0; i < m_room->ambient.size() && i < m_ambientImages.size(); ++i) {
        const RoomAmbient &ambient = m_room->ambient[i];
        const std::vector<QImage> &frames = m_ambientImages[i];
        if (frames.empty())
            continue;
        const size_t n = frames.size();
        // At 2.6 seconds and 4 frames a second the count is 10, which shows frame 1 of 3. A single
        // frame or a rate of 0 stays on frame 0.
        const size_t index = n > 1 && ambient.fps > 0 ? size_t(std::floor(now * ambient.fps)) % n : 0;
        p.drawImage(QPointF(ambient.x * px, top + ambient.y * px), frames[index]);
    }
    for (const Float &f : m_floats) {
        // A paint can come after the flight ends but before the next tick removes it; clamped, it
        // is drawn fully transparent.
        const double t = std::clamp((now - f.start) / kFloatSeconds, 0.0, 1.0);
        const QPointF at = f.from + (f.to - f.from) * t;
        const QSizeF size(f.image.width() * px, f.image.height() * px);
        p.setOpacity(floatOpacity(t));
        p.drawImage(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), f.image);
    }
    p.setOpacity(1);
    const PetSpots room = spots();
    const auto drawPets = [&](bool inBed) {
        for (const Animal &animal : m_animals) {
            if (liesInBed(animal.state, room) != inBed || !animal.shown)
                continue;
            const auto image = animal.frames.find(*animal.shown);
            if (image == animal.frames.end())
                continue;
            const QRectF rect = petRect(animal);
            p.save();
            if (animal.state.facingLeft) {
                // Mirrors about the sprite's own centre line, so turning round doesn't shift the
                // pet.
                p.translate(rect.center().x(), 0);
                p.scale(-1, 1);
                p.translate(-rect.center().x(), 0);
            }
            p.drawImage(rect, image->second);
            p.restore();
        }
    };
    // A pet in its bed lies behind the bed's front; the others stand in front of everything.
    drawPets(true);
    for (const auto &[kind, image] : m_bedFrontImages) {
        // Each key was copied from bedFronts in relayout, so at() finds it; the two maps must be
        // refilled together.
        const RoomAmbient &front = m_room->bedFronts.at(kind);
        p.drawImage(QPointF(front.x * px, top + front.y * px), image);
    }
    drawPets(false);
}
