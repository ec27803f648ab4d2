/*
 * Shows the store's timers as rows and starts new ones from typed or preset lengths. Buttons and
 * fields change only the store or the focus loop; the store's itemsChanged signal then leads to
 * rebuildRows, which matches rows to timers by id. Between such changes a ticker calls
 * refreshTimes, and each row works out its time left from its copy of the timer and the current
 * time. That ticker runs only while a listed timer counts, and every rebuild decides anew whether
 * it is needed.
 */
#include "ui/planner/timers/TimersCard.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/planner/timers/BinaryWave.h"
#include "planner/timers/FocusLoop.h"
#include "ui/controls/FrameTicker.h"
#include "ui/planner/timers/TabularText.h"
#include "planner/timers/TimersCardText.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/CapsuleButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HintText.h"
#include "ui/controls/InputFrame.h"
#include "ui/controls/RowCard.h"
#include "ui/controls/SymbolButton.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "store/TimerStore.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Card.
constexpr int kPadH = 10;
constexpr int kPadV = 8;
constexpr int kStackSpacing = 6;

// Name row.
constexpr int kNameSpacing = 8;
constexpr double kNameSymbolSize = 11;
constexpr double kNameFontSize = 13;

// Length row.
constexpr int kLengthSpacing = 6;
constexpr int kLengthFieldWidth = 52;
constexpr int kControlHeight = 22;
constexpr int kLengthFieldInset = 6;
constexpr double kLengthFontSize = 12.5;
constexpr int kPresetWidth = 32;
constexpr double kPresetFontSize = 11.5;
constexpr double kStartFontSize = 12;
// Side inset of capsules that are given no fixed width.
constexpr int kButtonInset = 10;
constexpr double kStrokeWidth = 0.5;

// Focus control.
constexpr double kFocusSymbolSize = 11;
constexpr double kFocusFontSize = 11.5;
constexpr int kFocusSpacing = 6;

// List.
constexpr int kRowSpacing = 4;
constexpr double kEmptyFontSize = 12;

// Rows.
constexpr int kRowInnerSpacing = 6;
constexpr int kOnDigitsSpacingLeft = 8;
constexpr int kOnDigitsSpacingRight = 4;
constexpr int kOnDigitsInset = 8;
constexpr int kOnDigitsHeight = 24;
constexpr double kOnDigitsOpacity = 0.8;
constexpr double kToggleSize = 10;
constexpr int kToggleFrame = 16;
constexpr double kTitleFontSize = 12.5;
constexpr double kTimeFontSize = 14;
constexpr double kRemoveSize = 9;
constexpr QSize kRemoveFrame{14, 16};
constexpr double kWaveOpacity = 0.3;
constexpr double kWaveBorderOpacity = 0.35;
constexpr double kWaveFramesPerSecond = 24;
// The counts change once a second; four looks a second keep them on the beat.
constexpr double kCountChecks = 4;

const QString kWaveKey = QStringLiteral("timerWave");

// An unset value counts as on. Rows ask at each refresh, so a changed setting reaches a running
// timer's row without rebuilding it.
bool showsWave()
{
    return Defaults::standard().optionalBoolean(kWaveKey).value_or(true);
}

// Starts from the widget's present palette, so roles other than the two text ones keep their
// colours.
void colourText(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// A plain text field on the card: no frame, no background of its own.
QLineEdit *plainField(const QFont &font)
{
    auto *field = new QLineEdit;
    field->setFrame(false);
    field->setFont(font);
    // On macOS the system would otherwise draw its own focus ring round the field, inside the
    // card's own frame.
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::tertiaryText());
    field->setPalette(palette);
    field->setTextMargins(0, 0, 0, 0);
    return field;
}

// Passes either an inset or a width, not both: a preset given 32 gets inset 0, while Start gives
// no width and gets inset 10 with width 0.
CapsuleButton *capsule(const QString &name, const QString &label, const QFont &font, int width = 0)
{
    auto *button = new CapsuleButton;
    button->setObjectName(name);
    button->setLabel(label, font);
    button->setMetrics(width > 0 ? 0 : kButtonInset, kControlHeight, width);
    button->setOutline(Theme::rim(), kStrokeWidth);
    return button;
}

// A symbol drawn in its square, taking no clicks.
class SymbolMark final : public QWidget
{
public:
    SymbolMark(const QString &symbol, double size, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        // Rounded up to whole pixels, so a fractional box does not lose its edge: 13.2 would give
        // a side of 14.
        const int side = int(std::ceil(symbolBoxSize(size)));
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setColour(const QColor &colour)
    {
        if (colour == m_colour)
            return;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, QRectF(rect()), m_symbol, m_colour);
    }

private:
    QString m_symbol;
    // Holds until setColour is called; the mark in the name row keeps this colour for good.
    QColor m_colour = Theme::secondaryText();
};

// Keeps digits readable over the wave: pads its content and, while active, lays a dark capsule
// behind it.
class OnDigits final : public QWidget
{
public:
    explicit OnDigits(int spacing, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_layout(new QHBoxLayout(this))
    {
        m_layout->setContentsMargins(kOnDigitsInset, 0, kOnDigitsInset, 0);
        m_layout->setSpacing(spacing);
        setFixedHeight(kOnDigitsHeight);
    }

    // Hides QWidget::layout(), which returns a plain QLayout, so that callers can add widgets with
    // a stretch.
    QHBoxLayout *layout() const { return m_layout; }

    void setActive(bool active)
    {
        if (active == m_active)
            return;
        // Changes the painting only. The insets and height stay the same, so a row does not shift
        // when its wave comes or goes.
        m_active = active;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_active)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsulePath(QRectF(rect())), QColor::fromRgbF(0, 0, 0, kOnDigitsOpacity));
    }

private:
    QHBoxLayout *m_layout;
    bool m_active = false;
};

// The time of a row: always its full width, with digits that keep still.
class TimeText final : public QWidget
{
public:
    explicit TimeText(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_font(Theme::font(kTimeFontSize, QFont::DemiBold))
    {
        setObjectName(QStringLiteral("timerTime"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Fixed across, so the layout gives the time its hinted width and a long title has to give
        // way instead.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }

    QString text() const { return m_text; }

    // Called at each refresh, several times a second while a timer counts; when neither text nor
    // colour changed it returns before any repaint or layout work.
    void set(const QString &text, const QColor &colour)
    {
        if (text == m_text && colour == m_colour)
            return;
        // Compared before m_text is replaced. Digits share one cell width, so 9:59 to 9:58 needs
        // no new layout, while 9:59 to 10:00 has one character more and asks for it.
        const bool resized = text.size() != m_text.size();
        m_text = text;
        m_colour = colour;
        // The text is painted by hand, so assistive tools can read it only through the accessible
        // name.
        setAccessibleName(text);
        if (resized)
            updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // Measured with the same cells the painting uses, then rounded up with one spare pixel, so
        // the first digit is not cut.
        return {int(std::ceil(tabularTextWidth(m_text, m_font))) + 1, int(std::ceil(QFontMetricsF(m_font).height()))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_colour);
        drawTabularText(painter, QRectF(rect()), Qt::AlignRight | Qt::AlignVCenter, m_text, m_font);
    }

private:
    QFont m_font;
    QString m_text;
    QColor m_colour;
};

QColor amberAt(double opacity)
{
    QColor colour = Theme::accent();
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

// One timer of the store: pause or resume, its title, the time left and, while hovered, stop.
class TimerRow final : public RowCard
{
public:
    // Fills m_timer at once, then ends with setTimer, which does the first refresh. The widgets
    // are made without a parent and get one when their layouts are in place.
    TimerRow(TimerStore &timers, const CountdownTimer &timer, QWidget *parent = nullptr)
        : RowCard(parent)
        , m_timers(timers)
        , m_timer(timer)
        , m_left(new OnDigits(kOnDigitsSpacingLeft))
        , m_right(new OnDigits(kOnDigitsSpacingRight))
        , m_toggle(new SymbolButton(QString(), kToggleSize, QSize(kToggleFrame, kToggleFrame)))
        , m_title(new ElidedLabel)
        , m_time(new TimeText)
        , m_remove(new SymbolButton(QStringLiteral("xmark"), kRemoveSize, kRemoveFrame))
        , m_waveTicker(new FrameTicker(this, kWaveFramesPerSecond))
    {
        setObjectName(QStringLiteral("timerRow"));
        m_title->setTextFont(Theme::font(kTitleFontSize));
        m_left->layout()->addWidget(m_toggle);
        m_left->layout()->addWidget(m_title, 1);
        m_right->layout()->addWidget(m_time);
        m_right->layout()->addWidget(m_remove);
        for (SymbolButton *button : {m_toggle, m_remove})
            button->setBrightensWhenDown(true);
        m_toggle->setObjectName(QStringLiteral("pauseTimer"));
        m_remove->setObjectName(QStringLiteral("removeTimer"));
        m_remove->setToolTip(QStringLiteral("Stop and remove"));
        // Hidden until the pointer is over the row. A hidden widget takes no room in the layout,
        // so the time sits at the right end meanwhile.
        m_remove->hide();
        contentLayout()->setSpacing(0);
        // The left part takes the spare width and the right part none, so in a narrow card the
        // title shrinks and the time stays whole.
        contentLayout()->addWidget(m_left, 1);
        contentLayout()->addSpacing(kRowInnerSpacing);
        contentLayout()->addWidget(m_right, 0);

        // Clicks change the store, not the row. The row learns the outcome through the card's
        // rebuildRows, which hands it the new timer in setTimer.
        connect(m_toggle, &QAbstractButton::clicked, this, [this] { m_timers.togglePause(m_timer.id); });
        connect(m_remove, &QAbstractButton::clicked, this, [this] { m_timers.stop(m_timer.id); });
        connect(this, &RowCard::hoveringChanged, m_remove, &QWidget::setVisible);
        // The fill is a callback rather than a finished picture, so it looks at m_wave at painting
        // time and draws nothing once the wave is gone.
        setFill([this](QPainter &painter, const QRectF &rect) { paintWave(painter, rect); });
        setTimer(timer, Clock::instance().now());
    }

    const CountdownTimer &timer() const { return m_timer; }
    QString timeText() const { return m_time->text(); }
    QString titleText() const { return m_title->text(); }
    QString toggleSymbol() const { return m_toggle->symbol(); }
    bool wavesNow() const { return m_wave != nullptr; }

    // Takes over the store's current version of this row's timer. A change that leaves the end
    // alone, such as a new title, lets the wave run on without a jump.
    void setTimer(const CountdownTimer &timer, const QDateTime &now)
    {
        // A new end (pausing, resuming) starts the wave afresh.
        if (timer.endsAt != m_timer.endsAt || !m_waveMade) {
            m_waveMade = true;
            // Dropping the painter here makes refresh create a new one if the timer still runs;
            // the restarted ticker counts its elapsed time from the beginning to match.
            m_wave.reset();
            m_waveTicker->restart();
        }
        // Must come after the comparison above, which needs the old end, and before refresh, which
        // reads m_timer.
        m_timer = timer;
        refresh(now);
    }

    // Derives the row's whole look from m_timer, the given time and the wave setting. It runs
    // after each setTimer and at each tick of the card, so it has to be cheap when little has
    // changed.
    void refresh(const QDateTime &now)
    {
        const TimerRowText text = timerRowText(m_timer, now);
        const bool wave = m_timer.isRunning() && showsWave();
        // The painter is made when the wave begins and kept over later refreshes. Its seed comes
        // from the timer's id, so the same timer gets the same seed after a pause.
        if (wave && !m_wave)
            m_wave = std::make_unique<BinaryWavePainter>(timerWaveSeed(m_timer.id), BinaryWaveStyle::timerRow());
        else if (!wave && m_wave)
            m_wave.reset();
        // Without a wave the row asks for no frames; a paused timer costs no animation.
        m_waveTicker->setActive(wave);
        setBorder(wave ? amberAt(kWaveBorderOpacity) : Theme::hairline());
        // The dark capsules are needed only over the wave, so they come and go with it.
        m_left->setActive(wave);
        m_right->setActive(wave);
        m_toggle->setSymbol(text.toggleSymbol);
        m_toggle->setColor(m_timer.isRunning() ? Theme::accent() : Theme::secondaryText());
        m_toggle->setToolTip(text.toggleHelp);
        m_title->setText(text.title);
        m_title->setColor(text.titleIsFallback ? Theme::secondaryText() : Theme::text());
        m_time->set(text.time, text.counting ? Theme::text() : Theme::secondaryText());
        update();
    }

private:
    // The row's fill callback. Without a wave, as when the timer is paused, it leaves the painter
    // untouched.
    void paintWave(QPainter &painter, const QRectF &rect)
    {
        if (!m_wave)
            return;
        painter.save();
        // Multiplied rather than set, so an opacity already on the painter still counts: 0.5
        // becomes 0.15. The surrounding save and restore keep it from what is painted next.
        painter.setOpacity(painter.opacity() * kWaveOpacity);
        m_wave->paint(painter, rect, devicePixelRatioF(), m_waveTicker->elapsed());
        painter.restore();
    }

    // Held by reference and used by the click handlers, so the store must outlive the row.
    TimerStore &m_timers;
    // A copy as of the last setTimer. It is enough to count down between store changes, since
    // refresh works out the time from it and the current moment.
    CountdownTimer m_timer;
    OnDigits *m_left;
    OnDigits *m_right;
    SymbolButton *m_toggle;
    ElidedLabel *m_title;
    TimeText *m_time;
    SymbolButton *m_remove;
    FrameTicker *m_waveTicker;
    // After a refresh this is set exactly while the wave is shown; wavesNow and paintWave rely on
    // that.
    std::unique_ptr<BinaryWavePainter> m_wave;
    // False until the first setTimer. The constructor passes the timer that m_timer already holds,
    // so the ends are equal and this flag alone gets the wave clock started.
    bool m_waveMade = false;
};

// The length field, the quick buttons that fit and Start.
class TimersCardLengthRow final : public QWidget
{
public:
    TimersCardLengthRow()
        : m_field(plainField(Theme::font(kLengthFontSize)))
        , m_start(capsule(QStringLiteral("startTimer"), QStringLiteral("Start"), Theme::font(kStartFontSize, QFont::DemiBold)))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kLengthSpacing);

        m_frame = new QWidget;
        m_frame->setFixedSize(kLengthFieldWidth, kControlHeight);
        m_frame->setToolTip(QStringLiteral("Minutes, or 1h30, 90s, 1:30"));
        // The frame is a plain QWidget, so this row paints its outline from eventFilter instead of
        // needing another class.
        m_frame->installEventFilter(this);
        auto *inside = new QHBoxLayout(m_frame);
        inside->setContentsMargins(kLengthFieldInset, 0, kLengthFieldInset, 0);
        m_field->setObjectName(QStringLiteral("timerLength"));
        m_field->setAlignment(Qt::AlignCenter);
        inside->addWidget(m_field);
        m_hint = hintText(true, QStringLiteral("min"), Theme::font(kLengthFontSize), m_frame);
        m_hint->attach(m_field);
        row->addWidget(m_frame);

        for (const int minutes : {5, 15, 30}) {
            auto *quick = capsule(QStringLiteral("quick") + QString::number(minutes), QString::number(minutes) + QLatin1Char('m'),
                                  Theme::font(kPresetFontSize, QFont::Medium), kPresetWidth);
            quick->setColors(Theme::secondaryText(), Theme::secondaryText());
            quick->setToolTip(presetHelp(minutes));
            row->addWidget(quick);
            // The minutes stay with the button: resizeEvent uses them to decide which buttons fit,
            // and the card uses them to start the timer.
            m_presets.append({minutes, quick});
        }
        // The stretch takes the free width, so Start stays at the right edge even when quick
        // buttons are hidden.
        row->addStretch(1);
        m_start->setColors(Theme::text(), Theme::tertiaryText());
        row->addWidget(m_start);
        setFixedHeight(kControlHeight);
    }

    QLineEdit *field() const { return m_field; }
    CapsuleButton *start() const { return m_start; }
    const QList<QPair<int, CapsuleButton *>> &presets() const { return m_presets; }

protected:
    // Works out anew which quick buttons have room beside Start. Start itself is not hidden,
    // however narrow the row gets.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const QList<int> fitting = lengthPresetsFitting(width(), m_start->sizeHint().width());
        // Sets every button both ways, so one that was hidden in a narrow card comes back when the
        // card widens.
        for (const auto &[minutes, button] : std::as_const(m_presets))
            button->setVisible(fitting.contains(minutes));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_frame && event->type() == QEvent::Paint) {
            QPainter painter(m_frame);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF bounds = QRectF(m_frame->rect());
            // A stroke lies half on each side of its path. With a width of 0.5 the path moves in
            // by 0.25, so a frame 22 high gets a path 21.5 high and the line is not clipped.
            const double half = kStrokeWidth / 2;
            painter.setPen(QPen(Theme::rim().brush(bounds), kStrokeWidth));
            painter.drawPath(capsulePath(bounds.adjusted(half, half, -half, -half)));
            // Ends the frame's own paint event here. The field and the hint inside are widgets of
            // their own and still get theirs.
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QLineEdit *m_field;
    CapsuleButton *m_start;
    QWidget *m_frame = nullptr;
    HintText *m_hint = nullptr;
    QList<QPair<int, CapsuleButton *>> m_presets;
};

// "Focus · 2 of 4" and the Start / Stop button of the focus loop.
class TimersCardFocusControl final : public QWidget
{
public:
    // Keeps a reference to the loop, which must outlive this control.
    explicit TimersCardFocusControl(FocusLoop &loop)
        : m_loop(loop)
        , m_mark(new SymbolMark(QStringLiteral("scope"), kFocusSymbolSize))
        , m_text(new ElidedLabel)
        , m_button(capsule(QStringLiteral("focusToggle"), QString(), Theme::font(kFocusFontSize, QFont::DemiBold)))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kFocusSpacing);
        row->addWidget(m_mark);
        m_text->setObjectName(QStringLiteral("focusText"));
        m_text->setTextFont(Theme::font(kFocusFontSize, QFont::Medium));
        // A narrow card shortens it with a mark, after a whole word, instead of cutting a letter.
        m_text->setElidesAtWordEnd(true);
        row->addWidget(m_text, 1);
        row->addWidget(m_button);
        setFixedHeight(kControlHeight);
        m_button->setColors(Theme::text(), Theme::text());
        connect(m_button, &QAbstractButton::clicked, this, [this] {
            // Read before stop, which may change the round. With round 0 the click goes on to
            // start round 1; with round 2 it only stops.
            const qint64 was = m_loop.round();
            m_loop.stop();
            if (was <= 0) {
                // The round is set before startRound, so the loop begins with the first round as
                // its current one.
                m_loop.setRound(1);
                m_loop.startRound();
            }
        });
        // The text depends on both the round and the break, so either change has to refresh it.
        connect(&m_loop, &FocusLoop::roundChanged, this, &TimersCardFocusControl::refresh);
        connect(&m_loop, &FocusLoop::isOnBreakChanged, this, &TimersCardFocusControl::refresh);
        // The signals tell of later changes only; the state the loop has now must be read once by
        // hand.
        refresh();
    }

    void refresh()
    {
        const qint64 round = m_loop.round();
        // Rounds count from 1; 0 or less means no loop runs. The click handler draws the same
        // border with its test for 0 or less.
        const bool running = round >= 1;
        m_mark->setColour(running ? Theme::accent() : Theme::secondaryText());
        m_text->setText(focusControlText(round, m_loop.isOnBreak()));
        m_text->setColor(running ? Theme::text() : Theme::secondaryText());
        m_button->setLabel(focusButtonTitle(round), Theme::font(kFocusFontSize, QFont::DemiBold));
        m_button->setOutline(running ? Theme::brightRim() : Theme::rim(), kStrokeWidth);
        m_button->setToolTip(focusButtonHelp(round));
    }

private:
    FocusLoop &m_loop;
    SymbolMark *m_mark;
    ElidedLabel *m_text;
    CapsuleButton *m_button;
};

// --- TimersCard -------------------------------------------------------------------------------

TimersCard::TimersCard(TimerStore &timers, FocusLoop *focusLoop, QWidget *parent)
    : QWidget(parent)
    , m_timers(timers)
    , m_focusLoop(focusLoop)
{
    setSurface(this, Surface::notch);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    stack->setSpacing(kStackSpacing);

    // Name row.
    auto *nameFrame = new InputFrame;
    nameFrame->contentLayout()->setSpacing(kNameSpacing);
    nameFrame->contentLayout()->addWidget(new SymbolMark(QStringLiteral("timer"), kNameSymbolSize));
    m_name = plainField(Theme::font(kNameFontSize));
    m_name->setObjectName(QStringLiteral("timerName"));
    m_name->setPlaceholderText(QStringLiteral("Timer name"));
    nameFrame->contentLayout()->addWidget(m_name, 1);
    nameFrame->trackFocus(m_name);
    stack->addWidget(nameFrame);

    // Length row.
    m_lengthRow = new TimersCardLengthRow;
    stack->addWidget(m_lengthRow);

    // Focus control.
    if (m_focusLoop) {
        m_focusControl = new TimersCardFocusControl(*m_focusLoop);
        stack->addWidget(m_focusControl);
    }

    // The list, or the empty text.
    auto *list = new QWidget;
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(kRowSpacing);
    // This stretch stays the last item and keeps a short list at the top; rebuildRows inserts the
    // rows before it.
    m_listLayout->addStretch(1);
    m_scroll = quietScrollArea(list);
    m_scroll->setObjectName(QStringLiteral("timersList"));
    stack->addWidget(m_scroll, 1);

    // Has the same stretch as the list and takes its place: rebuildRows shows one of the two,
    // depending on whether there are rows.
    m_empty = new QLabel(QStringLiteral("No timers running"));
    m_empty->setObjectName(QStringLiteral("noTimers"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(Theme::font(kEmptyFontSize));
    colourText(m_empty, Theme::tertiaryText());
    stack->addWidget(m_empty, 1);

    connect(m_name, &QLineEdit::returnPressed, this, &TimersCard::nameReturn);
    connect(m_lengthRow->field(), &QLineEdit::returnPressed, this, &TimersCard::startFromFields);
    connect(m_lengthRow->start(), &QAbstractButton::clicked, this, &TimersCard::startFromFields);
    // The init capture gives each handler its own copy of the minutes; before C++20 a structured
    // binding cannot be captured by its plain name.
    for (const auto &[minutes, button] : m_lengthRow->presets())
        connect(button, &QAbstractButton::clicked, this, [this, minutes = minutes] { startPreset(minutes); });
    // Start is enabled only while the length can be read. Return in a field does not pass through
    // the button, so startFromFields tests the length again.
    auto readable = [this] { m_lengthRow->start()->setEnabled(typedLength(m_lengthRow->field()->text()).has_value()); };
    connect(m_lengthRow->field(), &QLineEdit::textChanged, this, readable);
    // textChanged has not fired for the field's first text, so Start's state is set once here.
    readable();

    // Must exist before the first rebuildRows below, which ends in refreshTimes and there switches
    // this ticker on or off.
    m_ticker = new FrameTicker(this, kCountChecks, [this] { refreshTimes(); });
    connect(&m_timers.list(), &StoredListSignals::itemsChanged, this, &TimersCard::rebuildRows);
    rebuildRows();
}

TimersCard::~TimersCard() = default;

// The text as typed, untrimmed; the start methods pass it to the store like this.
QString TimersCard::name() const
{
    return m_name->text();
}

QString TimersCard::length() const
{
    return m_lengthRow->field()->text();
}

std::optional<TimersCard::Field> TimersCard::focusedField() const
{
    if (m_name->hasFocus())
        return Field::name;
    if (m_lengthRow->field()->hasFocus())
        return Field::length;
    return std::nullopt;
}

QSize TimersCard::sizeHint() const
{
    return {262, 220};
}

// Brings the rows in line with the store and keeps the widgets of timers that remain, so their
// hover and wave carry on. With rows A, B and a store of B, C, row B is reused, C is made and A is
// removed.
void TimersCard::rebuildRows()
{
    QHash<QUuid, TimerRow *> old;
    for (TimerRow *row : std::as_const(m_rows))
        old.insert(row->timer().id, row);
    const QDateTime now = Clock::instance().now();
    QList<TimerRow *> rows;
    for (const CountdownTimer &timer : m_timers.items()) {
        // take also removes the entry, so what is left in old after the loop are the rows whose
        // timers are gone. For an unknown id it returns null, and a new row is made.
        TimerRow *row = old.take(timer.id);
        if (row)
            row->setTimer(timer, now);
        else
            row = new TimerRow(m_timers, timer);
        rows.append(row);
    }
    // A stopped timer's row goes at once; only its picture fades where it stood.
    for (TimerRow *gone : std::as_const(old)) {
        // Has to come before the delete, as it needs the living row for its picture.
        rowmotion::fadeAway(gone);
        delete gone;
    }
    // Existing rows are taken out of the layout but not deleted, then put back in store order, so
    // a changed order shows too. For a new row this does nothing.
    for (TimerRow *row : std::as_const(rows))
        m_listLayout->removeWidget(row);
    // Indexes from 0 push the trailing stretch to the end. Inserting also gives a new row, made
    // without a parent, the list widget as its parent.
    for (int i = 0; i < rows.size(); ++i)
        m_listLayout->insertWidget(i, rows.at(i));
    m_rows = rows;
    m_scroll->setVisible(!m_rows.isEmpty());
    m_empty->setVisible(m_rows.isEmpty());
    // Also sets the ticker for the new list: it starts with the first running timer and stops when
    // the last one is gone.
    refreshTimes();
}

void TimersCard::refreshTimes()
{
    // One moment for all rows, so two timers with the same end cannot show different seconds in
    // one pass.
    const QDateTime now = Clock::instance().now();
    bool counting = false;
    for (TimerRow *row : std::as_const(m_rows)) {
        row->refresh(now);
        counting = counting || row->timer().isRunning();
    }
    // Paused timers keep their time, so with none running the ticks stop. Resuming changes the
    // store, which leads back here through rebuildRows.
    m_ticker->setActive(counting);
}

// Return in the name field moves on to the length while that cannot be read; once it can, Return
// starts the timer at once.
void TimersCard::nameReturn()
{
    if (!typedLength(length())) {
        m_lengthRow->field()->setFocus(Qt::OtherFocusReason);
        return;
    }
    startFromFields();
}

void TimersCard::startFromFields()
{
    const auto seconds = typedLength(length());
    // An unreadable length starts nothing and leaves both fields as they are, to be corrected.
    if (!seconds)
        return;
    m_timers.start(name(), *seconds);
    clearFields();
}

// Uses the typed name but ignores the length field, which is cleared as well. The store takes
// seconds: 15 minutes become 900.
void TimersCard::startPreset(int minutes)
{
    m_timers.start(name(), minutes * 60.0);
    clearFields();
}

// Emptying a filled length field emits textChanged, which sets Start's state again. Both fields
// also give up the keyboard focus.
void TimersCard::clearFields()
{
    m_name->clear();
    m_lengthRow->field()->clear();
    m_name->clearFocus();
    m_lengthRow->field()->clearFocus();
}
