/*
 * Shows the state of the break timer and passes the user's choices on to it. Clicks on the button
 * or a chip only call the timer; its change signals then lead to refresh(), which rewrites the
 * status, the button and the chips from the timer's values. The view therefore keeps no copy of
 * the break's settings, and changes made elsewhere show up the same way. The constructor builds
 * one of two forms, and the full one takes its sizes from the surface it finds itself on, checked
 * again at each show.
 */
#include "ui/planner/timers/BreakView.h"

#include "look/Animations.h"
#include "ui/controls/CardBackground.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "ui/controls/PillButtonStyle.h"
#include "look/Theme.h"
#include "planner/timers/BreakTimer.h"
#include "ui/planner/timers/RestingOrb.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Chip.
constexpr double kChipFont = 11.5;
constexpr double kChipPadding = 9;
constexpr double kChipMinWidth = 34;
constexpr double kChipHeight = 22;
constexpr int kChipAnimationMs = 150;

// Compact form.
constexpr int kCompactSpacing = 10;
constexpr int kCompactOrb = 50;
constexpr int kCompactInset = 10;
constexpr double kCompactStatusSize = 11;

// Full form.
constexpr int kCardSpacing = 8;
constexpr int kTextColumnSpacing = 6;
constexpr int kButtonGap = 6;
constexpr int kRowSpacing = 6;
constexpr int kRowLabelWidth = 52;
constexpr double kRowLabelSize = 12;
constexpr double kStatusSize = 12;
constexpr double kHintSize = 11.5;

// The sizes of the full form that depend on the surface. The two constants below fill it by
// position, so a field added or moved here must be added or moved in both.
struct FullMetrics
{
    int orbSpacing;
    int orb;
    int firstInset;
    double title;
    double subtitle;
    int columnSpacing;
    int secondInset;
};
constexpr FullMetrics kNotch{18, 76, 14, 15, 12, 10, 12};
constexpr FullMetrics kMoonlight{28, 130, 28, 20, 13, 16, 24};

const QString kSubtitle = QStringLiteral("Rest your eyes and let things settle.");
const QString kHint = QStringLiteral("A break covers your screens with a calm view. Esc ends it.");
const QString kStartHelp = QStringLiteral("Covers your screens with a calm view. Esc ends it.");

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

// Sets font and text colour together. QLabel paints its text with the WindowText role; changing a
// copy of the label's own palette leaves the other roles as they are.
void setLabelLook(QLabel *label, double size, QFont::Weight weight, const QColor &colour)
{
    label->setFont(Theme::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Zero reads "Off" only for the interval, where it is one of the choices; 45 reads "45m" in either
// row.
QString chipTitle(qint64 minutes, bool interval)
{
    if (interval && minutes == 0)
        return QStringLiteral("Off");
    return QString::number(minutes) + QLatin1Char('m');
}

} // namespace

// --- Chip -------------------------------------------------------------------------------------

Chip::Chip(const QString &title, bool selected, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_selection(selected ? 1 : 0)
    , m_action(std::move(action))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

// Switches the state at once and lets the painted blend follow. refresh() calls this for every
// chip on every change of the timer, so the early return keeps chips whose state stays the same
// from starting a fade.
void Chip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kChipAnimationMs);
    animation->setEasingCurve(easeOutCurve());
    // Starts from the blend now painted, which may lie between 0 and 1 if an earlier fade has not
    // ended.
    animation->setStartValue(m_selection);
    animation->setEndValue(selected ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_selection = value.toDouble();
        update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    updateGeometry();
}

// Measured in the heavier weight whether selected or not, so a chip keeps its width when
// paintEvent() changes the weight. A label 12 wide gives 12 + 18 = 30 and gets the minimum of 34;
// one 20.3 wide gives 38.3, rounded up to 39.
QSize Chip::sizeHint() const
{
    const QFont font = Theme::font(kChipFont, QFont::DemiBold);
    const double label = QFontMetricsF(font).horizontalAdvance(text());
    return {int(std::ceil(std::max(kChipMinWidth, label + 2 * kChipPadding))), int(kChipHeight)};
}

// Only the capsule takes clicks; the corners of the rectangle outside it do not.
bool Chip::hitButton(const QPoint &pos) const
{
    return capsulePath(QRectF(rect())).contains(QPointF(pos));
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // Blends the two looks: at 0 only the outline is drawn, at 1 only the white fill, and in
    // between both, each at its share.
    const double s = m_selection;
    if (s > 0)
        painter.fillPath(capsulePath(bounds), white(s));
    if (s < 1) {
        // The one-pixel line is centred on its path, so the path moves in by half a pixel to keep
        // the whole line inside the widget.
        const double half = 0.5;
        painter.save();
        painter.setOpacity(1 - s);
        painter.setPen(QPen(Theme::rim().brush(bounds), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsulePath(bounds.adjusted(half, half, -half, -half)));
        painter.restore();
    }
    // The text goes from half-transparent white to solid black. Halfway, at 0.5, each colour
    // channel is 0.5 and the alpha is 0.5 + 0.5 * 0.5 = 0.75.
    const QColor off = white(0.5);
    QColor colour = QColor::fromRgbF(float(off.redF() * (1 - s)), float(off.greenF() * (1 - s)),
                                     float(off.blueF() * (1 - s)), float(off.alphaF() + (1 - off.alphaF()) * s));
    painter.setPen(colour);
    // The weight follows the new state at once, while the colour follows the fade.
    painter.setFont(Theme::font(kChipFont, m_selected ? QFont::DemiBold : QFont::Medium));
    painter.drawText(bounds, Qt::AlignCenter, text());
}

// --- BreakView --------------------------------------------------------------------------------

const QList<qint64> &BreakView::lengthChoices()
{
    // refresh() matches these values to the chips by index, and buildFull() creates the chips in
    // this order, so both have to read the same list.
    static const QList<qint64> values{1, 3, 5};
    return values;
}

const QList<qint64> &BreakView::everyChoices()
{
    static const QList<qint64> values{0, 30, 45, 60, 90};
    return values;
}

BreakView::BreakView(BreakTimer &breaks, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_breaks(breaks)
    , m_compact(compact)
{
    // Button, status and orb belong to both forms and must exist before the build functions place
    // them. They start without a parent and get one through the layouts they are added to.
    m_button = new PillStyledButton(QString(), PillButtonStyle{true});
    m_button->setObjectName(QStringLiteral("breakButton"));
    connect(m_button, &QAbstractButton::clicked, this, &BreakView::startOrEnd);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("breakStatus"));
    m_orb = new RestingOrb;
    m_orb->setAccessibleName(QString());

    if (compact)
        buildCompact();
    else
        buildFull();

    connect(&m_breaks, &BreakTimer::lengthChanged, this, &BreakView::refresh);
    connect(&m_breaks, &BreakTimer::everyChanged, this, &BreakView::refresh);
    connect(&m_breaks, &BreakTimer::nextAtChanged, this, &BreakView::refresh);
    connect(&m_breaks, &BreakTimer::endsAtChanged, this, &BreakView::refresh);
    // The signals report only later changes, so the first state has to be read here.
    refresh();
}

void BreakView::buildCompact()
{
    CardBackground::apply(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kCompactInset, kCompactInset, kCompactInset, kCompactInset);
    column->setSpacing(kCompactSpacing);
    column->addStretch(1);
    m_orb->setFixedSize(kCompactOrb, kCompactOrb);
    column->addWidget(m_orb, 0, Qt::AlignHCenter);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    setLabelLook(m_status, kCompactStatusSize, QFont::Normal, white(0.28));
    m_status->setAlignment(Qt::AlignCenter);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void BreakView::buildFull()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCardSpacing);

    m_first = new QWidget;
    CardBackground::apply(m_first);
    auto *firstRow = new QHBoxLayout(m_first);
    firstRow->addWidget(m_orb, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(kTextColumnSpacing);
    text->addStretch(1);
    m_title = new QLabel(QStringLiteral("Mind Break"));
    m_subtitle = new QLabel(kSubtitle);
    m_subtitle->setWordWrap(true);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);
    text->addSpacing(kButtonGap);
    text->addWidget(m_button, 0, Qt::AlignLeft);
    text->addStretch(1);
    firstRow->addLayout(text, 1);
    row->addWidget(m_first, 1);

    m_second = new QWidget;
    CardBackground::apply(m_second);
    m_settingsColumn = new QVBoxLayout(m_second);
    // Adds one labelled row of chips. `interval` decides three things that must agree: the timer's
    // setter, the object name's prefix and the list that refresh() walks through.
    auto addChoices = [this](const QString &label, const QList<qint64> &values, bool interval) {
        auto *line = new QHBoxLayout;
        line->setSpacing(kRowSpacing);
        auto *name = new QLabel(label);
        setLabelLook(name, kRowLabelSize, QFont::Medium, white(0.5));
        name->setFixedWidth(kRowLabelWidth);
        line->addWidget(name, 0, Qt::AlignVCenter);
        for (const qint64 minutes : values) {
            // Each chip starts unselected and does not select itself on a click; refresh() does
            // that from the timer's value.
            auto *chip = new Chip(chipTitle(minutes, interval), false, [this, minutes, interval] {
                if (interval)
                    m_breaks.setEvery(minutes);
                else
                    m_breaks.setLength(minutes);
            });
            chip->setObjectName((interval ? QStringLiteral("everyChip") : QStringLiteral("lengthChip"))
                                + QString::number(minutes));
            line->addWidget(chip, 0, Qt::AlignVCenter);
            (interval ? m_everyChips : m_lengthChips).append(chip);
        }
        line->addStretch(1);
        m_settingsColumn->addLayout(line);
    };
    addChoices(QStringLiteral("Length"), lengthChoices(), false);
    addChoices(QStringLiteral("Every"), everyChoices(), true);
    m_settingsColumn->addStretch(1);
    setLabelLook(m_status, kStatusSize, QFont::Medium, white(0.92));
    m_settingsColumn->addWidget(m_status);
    auto *hint = new QLabel(kHint);
    hint->setWordWrap(true);
    setLabelLook(hint, kHintSize, QFont::Normal, white(0.28));
    m_settingsColumn->addWidget(hint);
    row->addWidget(m_second, 1);
    applySurface();
}

// The view may have been put on another surface since it was built, so the sizes are checked again
// when it is shown.
void BreakView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applySurface();
}

void BreakView::applySurface()
{
    // The compact form never creates the cards and labels used below, so their pointers are null
    // there.
    if (m_compact)
        return;
    const Surface surface = surfaceOf(this);
    if (int(surface) == m_appliedSurface)
        return;
    m_appliedSurface = int(surface);
    // Any surface other than moonlight gets the notch sizes.
    const FullMetrics &m = surface == Surface::moonlight ? kMoonlight : kNotch;
    m_orb->setFixedSize(m.orb, m.orb);
    // The cast relies on buildFull() giving this card a QHBoxLayout.
    auto *firstRow = static_cast<QHBoxLayout *>(m_first->layout());
    firstRow->setContentsMargins(m.firstInset, m.firstInset, m.firstInset, m.firstInset);
    firstRow->setSpacing(m.orbSpacing);
    setLabelLook(m_title, m.title, QFont::DemiBold, white(0.92));
    setLabelLook(m_subtitle, m.subtitle, QFont::Normal, white(0.5));
    // Room for three lines at most, measured after the new font is set: a line spacing of 15.3
    // gives 45.9, so 46.
    m_subtitle->setMaximumHeight(int(std::ceil(QFontMetricsF(m_subtitle->font()).lineSpacing() * 3)));
    m_settingsColumn->setContentsMargins(m.secondInset, m.secondInset, m.secondInset, m.secondInset);
    m_settingsColumn->setSpacing(m.columnSpacing);
}

QString BreakView::status() const
{
    return m_status->text();
}

// Rewrites everything that depends on the timer. In the compact form both chip lists are empty and
// the loops do nothing. If the timer holds a value that is not among the choices, no chip in that
// row is selected.
void BreakView::refresh()
{
    m_status->setText(breakStatusText(m_breaks.endsAt(), m_breaks.nextAt()));
    if (m_breaks.isOnBreak()) {
        m_button->setText(QStringLiteral("End Break"));
        m_button->setPillStyle(PillButtonStyle{false});
        m_button->setToolTip(QString());
    } else {
        m_button->setText(QStringLiteral("Start \u00B7 ") + QString::number(m_breaks.length()) + QStringLiteral(" min"));
        m_button->setPillStyle(PillButtonStyle{true});
        m_button->setToolTip(kStartHelp);
    }
    // The two labels differ in width, so the layout has to ask for the size again.
    m_button->updateGeometry();
    for (int i = 0; i < m_lengthChips.size(); ++i)
        m_lengthChips[i]->setSelected(lengthChoices().at(i) == m_breaks.length());
    for (int i = 0; i < m_everyChips.size(); ++i)
        m_everyChips[i]->setSelected(everyChoices().at(i) == m_breaks.every());
}

// Asks the timer at the moment of the click instead of relying on the label shown.
void BreakView::startOrEnd()
{
    if (m_breaks.isOnBreak())
        m_breaks.finish();
    else
        m_breaks.start();
}
