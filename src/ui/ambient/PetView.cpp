/*
 * Lays out the pet card: the live scene at the bottom, a painted frame over it and the chips on
 * top, an order place() sets again on each resize. A chip's click writes to the pet home, and the
 * home's change signals lead back to refresh(), which sets the chips' symbols, states and tooltips
 * from the home. The pin and sound chips exist in the full form alone, so code shared by both
 * forms has to test them for null.
 */
#include "ui/ambient/PetView.h"

#include "ambient/PetHome.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/ambient/PetChip.h"
#include "ui/ambient/PetSceneView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The scene and the frame both take this radius, so the painted border follows the corners the
// scene is given.
constexpr double kRadius = 14;

// The card's inner shade and its border line, over the scene; clicks go through to it.
class CardFrame final : public QWidget
{
public:
    explicit CardFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    // Dropping the picture here makes the next paint build it again for the new size.
    void resizeEvent(QResizeEvent *) override { m_shade = {}; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The picture's size is compared in points, not pixels: a 200 point wide card at scale 2
        // holds 400 pixels and still matches.
        if (m_shade.isNull() || m_shade.deviceIndependentSize() != QSizeF(size()))
            m_shade = makeShade();
        p.drawImage(QPointF(0, 0), m_shade);
    }

private:
    // Made once per size: black at 28 % along the inside of the edge, 5 points wide and
    // softened by a few fading rings in place of a blur, then the border's gradient line.
    QImage makeShade() const
    {
        const qreal dpr = devicePixelRatioF();
        QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card(rect());
        const QPainterPath shape = continuousRoundedRect(card, kRadius);
        // The outermost ring is 1.2 wide at inset 0.5, so it would reach 0.1 past the edge; the
        // clip cuts that off and keeps the corners clear.
        p.setClipPath(shape);
        constexpr int rings = 9;
        // Insets run from 0.5 to 8.5 while the alpha falls from 0.098 (0.28 * 0.35) to about 0.011
        // (a ninth of that). Rings one point apart with a 1.2 pen overlap slightly, so no gaps
        // show between them.
        for (int i = 0; i < rings; ++i) {
            const double inset = 0.5 + i;
            const double weight = 1.0 - double(i) / rings;
            p.setPen(QPen(QColor::fromRgbF(0, 0, 0, float(0.28 * 0.35 * weight)), 1.2));
            p.drawPath(continuousRoundedRect(card.adjusted(inset, inset, -inset, -inset),
                                             std::max(0.0, kRadius - inset)));
        }
        p.setPen(QPen(Theme::cardBorder().brush(card), 1));
        // Half a point of inset puts the whole one point line inside the card; the radius shrinks
        // by the same half to stay parallel to the edge.
        p.drawPath(continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
        return image;
    }

    QImage m_shade;
};

// Lower case, because the name lands inside a tooltip sentence such as "Send the cat away".
QString petName(PetKind kind)
{
    return kind == PetKind::dog ? PetView::tr("Dog").toLower() : PetView::tr("Cat").toLower();
}

} // namespace

PetView::PetView(PetHome &home, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_compact(compact)
    , m_scene(new PetSceneView(home, kRadius, this))
    , m_frame(new CardFrame(this))
{
    setObjectName(compact ? QStringLiteral("petViewCompact") : QStringLiteral("petView"));
    setMinimumHeight(compact ? 60 : 120);
    // place() repeats these two sizes as its own `side`, so a change here needs the same change
    // there.
    const int chip = compact ? 22 : 26;
    for (PetKind kind : kAllPetKinds) {
        auto *button = new PetChip(kind == PetKind::cat ? QStringLiteral("cat.fill") : QStringLiteral("dog.fill"),
                                   home.has(kind), chip, this);
        button->setObjectName(QStringLiteral("petChip-") + petKindRawValue(kind));
        button->setAnimal(kind);
        connect(button, &QAbstractButton::clicked, this, [this, kind] { m_home.toggle(kind); });
        m_pets[kind] = button;
    }
    if (!compact) {
        m_pin = new PetChip(QStringLiteral("pin"), false, chip, this);
        m_pin->setObjectName(QStringLiteral("petPinChip"));
        connect(m_pin, &QAbstractButton::clicked, this, [this] { m_home.setInNotch(!m_home.inNotch()); });
        m_sound = new PetChip(QStringLiteral("speaker.wave.2.fill"), false, chip, this);
        m_sound->setObjectName(QStringLiteral("petSoundChip"));
        // The sound state is read again after the switch, so the stop happens just when it has
        // been turned off; the player may be null.
        connect(m_sound, &QAbstractButton::clicked, this, [this] {
            m_home.setSound(!m_home.sound());
            // A purr in progress ends at once.
            if (!m_home.sound() && m_home.player())
                m_home.player()->stop();
        });
    }
    // One loop can connect all three because the signals share one type.
    for (auto signal : {&PetHome::animalsChanged, &PetHome::inNotchChanged, &PetHome::soundChanged})
        connect(&home, signal, this, &PetView::refresh);
    // The chips were made with placeholder states and no tooltips; this first call fills them in
    // from the home.
    refresh();
}

PetChip *PetView::petChip(PetKind kind) const
{
    // at() throws for a kind without a chip instead of adding a null entry as operator[] would.
    return m_pets.at(kind);
}

void PetView::refresh()
{
    for (const auto &[kind, chip] : m_pets) {
        const bool on = m_home.has(kind);
        // The chip's own symbol is handed back, so a pet chip changes its state but keeps its
        // picture.
        chip->set(chip->symbol(), on);
        chip->setToolTip(on ? tr("Send the %1 away").arg(petName(kind)) : tr("Bring the %1 in").arg(petName(kind)));
    }
    if (m_pin) {
        const bool pinned = m_home.inNotch();
        m_pin->set(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"), pinned);
        m_pin->setToolTip(pinned ? tr("Stays on the closed notch") : tr("Keep on the closed notch"));
    }
    if (m_sound) {
        const bool sound = m_home.sound();
        // Always in the off style: the symbol tells the state.
        m_sound->set(sound ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash.fill"), false);
        m_sound->setToolTip(sound ? tr("Purring: on") : tr("Purring: off"));
    }
}

void PetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PetView::place()
{
    m_scene->setGeometry(rect());
    m_frame->setGeometry(rect());
    // Order matters: the frame goes above the scene first, then each chip is raised above the
    // frame.
    m_frame->raise();
    if (m_compact) {
        // A row at the top trailing corner.
        constexpr int inset = 8, gap = 4, side = 22;
        int x = width() - inset - side;
        // Placed from the right edge inwards, so walking the kinds backwards leaves them in their
        // normal order from left to right. In a 300 wide card the last chip is at x 270 and the
        // one before it at 244.
        for (auto it = kAllPetKinds.rbegin(); it != kAllPetKinds.rend(); ++it) {
            PetChip *chip = m_pets.at(*it);
            chip->setGeometry(x, inset, side, side);
            chip->raise();
            x -= side + gap;
        }
        // The column below uses the pin and sound chips, which are null in the compact form.
        return;
    }
    // A column at the trailing edge, centred top to bottom.
    constexpr int inset = 10, gap = 6, side = 26;
    QList<PetChip *> column;
    for (PetKind kind : kAllPetKinds)
        column.append(m_pets.at(kind));
    column.append(m_pin);
    column.append(m_sound);
    // Four chips take 4 * 26 + 3 * 6 = 122 points, so in a card 160 high the column starts at y
    // 19.
    const int total = int(column.size()) * side + (int(column.size()) - 1) * gap;
    int y = (height() - total) / 2;
    for (PetChip *chip : column) {
        chip->setGeometry(width() - inset - side, y, side, side);
        chip->raise();
        y += side + gap;
    }
}
