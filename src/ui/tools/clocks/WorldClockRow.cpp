/*
 * Draws the stored world clocks as a row of chips and keeps their times current. The row rebuilds
 * its chips when the stored list differs from the one it last loaded; otherwise it just hands them
 * the present moment. While shown, a timer set for the next full minute calls tick() and then sets
 * itself again; hiding cancels it. Changes of time, content or width also recompute whether the
 * chips overflow and need the fade.
 */
#include "ui/tools/clocks/WorldClockRow.h"

#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "planner/home/DayLines.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ViewAnchor.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

constexpr qreal kTextSize = 11;
constexpr int kChipPadding = 7;
constexpr int kChipHeight = 20;
constexpr int kChipSpacing = 4;
constexpr int kRowSpacing = 6;
constexpr qreal kOutlineWidth = 0.5;
constexpr qreal kFadeStart = 0.86;
constexpr qint64 kMinuteMs = 60 * 1000;

QFont nameFont()
{
    return Theme::font(kTextSize, QFont::Medium);
}

QFont timeFont()
{
    return monospacedDigitsFont(kTextSize, QFont::Medium);
}

} // namespace

WorldClockChip::WorldClockChip(const WorldClock &clock, QWidget *parent)
    : ShapedButton(Shape::capsule, parent)
    , m_clock(clock)
    , m_zone(clock.zone.toUtf8())
{
    setObjectName(QStringLiteral("worldClock-") + clock.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        std::unique_ptr<QMenu> menu(buildMenu(menuEntries()));
        menu->exec(mapToGlobal(QPoint(0, height())));
    });
}

// Does nothing while both texts stay the same. The digits share one width, so a new layout is
// requested just when the number of characters changes: "9:59" to "10:00" needs one, "10:00" to
// "10:01" only a repaint.
void WorldClockChip::setMoment(const QDateTime &at)
{
    const QString time = shortTimeText(at, m_zone);
    const QString offset = WorldClocks::offsetText(at, m_zone);
    if (time == m_time && offset == m_offset)
        return;
    const bool wider = time.size() != m_time.size();
    m_time = time;
    m_offset = offset;
    setToolTip(offset);
    setAccessibleName(m_clock.name + QLatin1Char(' ') + time);
    if (wider)
        updateGeometry();
    update();
}

QList<MenuEntry> WorldClockChip::menuEntries() const
{
    const QString name = m_clock.name;
    MenuEntry offset = MenuEntry::action(m_offset, nullptr, false, false);
    // The action captures the name and not the chip, because the row retires its chips when the
    // changed list is reloaded.
    return {offset, MenuEntry::action(QStringLiteral("Remove ") + name, [name] {
                WorldClocks::store(WorldClocks::removingName(WorldClocks::stored(), name));
            })};
}

// Uses the same fonts and gap as paintEvent(), so the two must change together. Rounding up keeps
// the text from being cut: a name of 40.3 and a time of 28.5 give 40.3 + 4 + 28.5 + 14 = 86.8, so
// 87.
QSize WorldClockChip::sizeHint() const
{
    const qreal width = QFontMetricsF(nameFont()).horizontalAdvance(m_clock.name) + kChipSpacing
                        + QFontMetricsF(timeFont()).horizontalAdvance(m_time) + 2 * kChipPadding;
    return {static_cast<int>(std::ceil(width)), kChipHeight};
}

void WorldClockChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    strokeInsideRoundedRect(painter, box, box.height() / 2, Theme::edge().brush(box), kOutlineWidth);
    const qreal nameWidth = QFontMetricsF(nameFont()).horizontalAdvance(m_clock.name);
    const qreal timeWidth = QFontMetricsF(timeFont()).horizontalAdvance(m_time);
    // Centres name, gap and time as one block, which shares out the pixel fraction gained by
    // rounding: at width 87 the example of sizeHint() starts at 7.1 instead of 7.
    qreal x = (box.width() - nameWidth - kChipSpacing - timeWidth) / 2;
    painter.setFont(nameFont());
    painter.setPen(Theme::secondary());
    painter.drawText(QRectF(x, 0, nameWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_clock.name);
    x += nameWidth + kChipSpacing;
    painter.setFont(timeFont());
    painter.setPen(Theme::primary());
    painter.drawText(QRectF(x, 0, timeWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_time);
}

WorldClockRow::WorldClockRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("worldClockRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("worldClockContent"));
    m_chipRow = new QHBoxLayout(m_content);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(kRowSpacing);
    m_chipRow->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("worldClockChips"));
    m_scroll->setWidget(m_content);
    m_scroll->setWidgetResizable(true);
    makeQuietScrollArea(m_scroll);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&WorldClockSetting::instance(), &WorldClockSetting::changed, this, &WorldClockRow::reload);
    reload();
}

// Counts one spacing per chip, so one more than there are gaps: chips of 80 and 90 give 182,
// though they take up 176. updateFade() subtracts the extra one again.
QSize WorldClockRow::sizeHint() const
{
    int width = 0;
    for (const WorldClockChip *chip : m_chips)
        width += chip->sizeHint().width() + kRowSpacing;
    return {width, m_chips.isEmpty() ? 0 : kChipHeight};
}

QSize WorldClockRow::minimumSizeHint() const
{
    // Any width will do: what doesn't fit scrolls.
    return {0, m_chips.isEmpty() ? 0 : kChipHeight};
}

void WorldClockRow::reload()
{
    const QString raw = WorldClocks::serialize(WorldClocks::stored());
    // m_loaded forces the first call through even if the serialized list equals the initial empty
    // m_raw, so that the visibility is set at least once. Later calls with an unchanged list keep
    // the chips and refresh their times.
    if (m_loaded && raw == m_raw) {
        tick();
        return;
    }
    m_loaded = true;
    m_raw = raw;
    for (WorldClockChip *chip : std::as_const(m_chips))
        retire(chip);
    m_chips.clear();
    const QList<WorldClock> clocks = WorldClocks::parse(raw);
    for (const WorldClock &clock : clocks) {
        auto *chip = new WorldClockChip(clock, m_content);
        // Inserts before the trailing stretch, which keeps the chips at the leading side: with two
        // chips present count() is 3 and the new one goes to index 2.
        m_chipRow->insertWidget(m_chipRow->count() - 1, chip);
        m_chips.append(chip);
    }
    tick();
    setVisible(!m_chips.isEmpty());
    updateGeometry();
}

void WorldClockRow::tick()
{
    const QDateTime now = Clock::instance().now();
    for (WorldClockChip *chip : std::as_const(m_chips))
        chip->setMoment(now);
    // The scroll area resizes its content to the viewport but not below this minimum, so the
    // minimum is what makes the chips scroll instead of being squeezed. It is set after the new
    // times, as they can change the chips' widths.
    m_content->setMinimumWidth(sizeHint().width());
    updateFade();
}

// Waits for what is left of the current minute: 42.5 seconds into it, the delay is 60000 - 42500 =
// 17500 ms. Reading the clock for each round keeps small delays from adding up. The QPointer
// covers a row deleted before the work runs.
void WorldClockRow::scheduleTick()
{
    const qint64 intoMinute = Clock::instance().now().toMSecsSinceEpoch() % kMinuteMs;
    QPointer<WorldClockRow> self(this);
    m_tick.start(kMinuteMs - intoMinute, [self] {
        if (!self)
            return;
        self->tick();
        self->scheduleTick();
    });
}

void WorldClockRow::updateFade()
{
    m_scrolling = sizeHint().width() - kRowSpacing > m_scroll->viewport()->width();
    if (!m_scrolling) {
        // Setting no effect also deletes the old one, so the next overflow creates a new effect.
        m_scroll->setGraphicsEffect(nullptr);
        return;
    }
    // Opaque up to 86 % of the width, then fading to clear at the trailing edge.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_scroll->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(m_scroll);
        m_scroll->setGraphicsEffect(fade);
    }
    // The mask uses just the alpha of these colours. On a width of 200 the chips are opaque up to
    // 172 and fade out from there to 200.
    QLinearGradient gradient(0, 0, m_scroll->width(), 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(kFadeStart, Qt::black);
    gradient.setColorAt(1, Qt::transparent);
    fade->setOpacityMask(QBrush(gradient));
}

void WorldClockRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // No ticks arrive while hidden, so the times may be old and are refreshed before the wait for
    // the next minute starts.
    tick();
    scheduleTick();
}

void WorldClockRow::hideEvent(QHideEvent *event)
{
    m_tick.cancel();
    QWidget::hideEvent(event);
}

void WorldClockRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides both whether the chips overflow and where the gradient ends.
    updateFade();
}
