/*
 * Takes typed reminders and countdowns and lists the stored ones below. The input state is the
 * text of two fields; an edit of either leads to refreshInput(), which parses them again and sets
 * the preview, the buttons and the chips. Return, Add, a chip and hiding the card go through
 * commit(), the hourglass through addCountdown(). Both write to a store, whose change signal runs
 * rebuildList(), where rows are matched by id and reused. Showing the card works everything out
 * again, since much of it depends on the clock.
 */
#include "ui/planner/reminders/ReminderCard.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/CapsuleButton.h"
#include "ui/planner/reminders/CountdownRow.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HintText.h"
#include "ui/controls/InputFrame.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/planner/reminders/ReminderRow.h"
#include "platform/Clock.h"
#include "store/CountdownStore.h"
#include "store/ReminderStore.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Card frame.
constexpr int kCardInsetX = 10;
constexpr int kCardInsetY = 8;
constexpr int kCardSpacing = 6;

// Input row.
constexpr int kInputSpacing = 8;
constexpr qreal kBellSize = 11;
constexpr qreal kTextSize = 13;
constexpr qreal kPreviewSize = 11.5;
constexpr qreal kButtonTextSize = 11.5;
constexpr int kAddInset = 9;
constexpr int kButtonHeight = 20;
constexpr qreal kHourglassSize = 10.5;
constexpr int kHourglassWidth = 22;

// Time row.
constexpr int kTimeSpacing = 6;
constexpr qreal kWhenSize = 12.5;
constexpr int kWhenInset = 8;
constexpr int kWhenWidth = 112;
constexpr int kWhenHeight = 22;
constexpr int kChipInset = 9;
constexpr int kChipHeight = 22;
constexpr qreal kChipTextSize = 11.5;
constexpr qreal kDimmedRowOpacity = 0.4;

// List.
constexpr int kRowSpacing = 4;
constexpr qreal kEmptySize = 12;

const QString kWhenHelp = QStringLiteral("A time like 18:00, or tomorrow 9:30, fri 14:00, in 2h, 27.10 15:00");

QString chipObjectName(const QString &title)
{
    QString name = title;
    // Only spaces go: a title "In 1 hour" would give "chipIn1hour".
    name.remove(QLatin1Char(' '));
    return QStringLiteral("chip") + name;
}

// The time field's capsule: the field inset 8 left and right, the outline over it.
class TimeFieldFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        constexpr qreal width = 0.5;
        painter.setPen(QPen(Theme::rim().brush(bounds), width));
        // A pen draws half its width to each side of the path. Moved in by 0.25, the 0.5 outline
        // lies wholly inside the widget and is not clipped.
        painter.drawPath(capsulePath(bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2)));
    }
};

} // namespace

ReminderCard::ReminderCard(ReminderStore &reminders, CountdownStore &countdowns, QWidget *parent)
    : QWidget(parent)
    , m_reminders(reminders)
    , m_countdowns(countdowns)
{
    setObjectName(QStringLiteral("reminderCard"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kCardInsetX, kCardInsetY, kCardInsetX, kCardInsetY);
    stack->setSpacing(kCardSpacing);

    // Both rows have to exist before refreshInput() runs, because it writes to widgets in each of
    // them.
    buildInputRow();
    buildTimeRow();
    stack->addWidget(m_inputRow);
    stack->addWidget(m_timeRow);

    m_empty = themedLabel(QStringLiteral("Nothing to remind you of"), kEmptySize, QFont::Normal, Theme::tertiaryText(), this);
    m_empty->setObjectName(QStringLiteral("remindersEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // This label and the list below share the same place: rebuildList() shows one and hides the
    // other.
    stack->addWidget(m_empty, 1);

    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(kRowSpacing);
    m_listLayout->addStretch(1);
    m_scroll = quietScrollArea(list, this);
    m_scroll->setObjectName(QStringLiteral("remindersList"));
    stack->addWidget(m_scroll, 1);

    connect(&m_reminders.list(), &StoredListSignals::itemsChanged, this, &ReminderCard::rebuildList);
    connect(&m_countdowns.list(), &StoredListSignals::itemsChanged, this, &ReminderCard::rebuildList);

    rebuildList();
    refreshChips();
    refreshInput();
}

ReminderCard::~ReminderCard()
{
    // A page closed or replaced while shown keeps what was typed, as hiding it would.
    if (isVisible()) {
        // Adding the reminder changes the list, and its signal would otherwise run rebuildList()
        // on a card that is being taken down.
        disconnect(&m_reminders.list(), nullptr, this, nullptr);
        disconnect(&m_countdowns.list(), nullptr, this, nullptr);
        // This is done here because hideEvent() no longer reaches this class once the base
        // destructor runs. commit() is not used, as it would go on to clear the fields and move
        // the focus.
        if (hasText()) {
            if (const auto due = parsedDue())
                m_reminders.add(draft(), *due);
        }
    }
}

void ReminderCard::buildInputRow()
{
    m_inputRow = new InputFrame(this);
    m_inputRow->setObjectName(QStringLiteral("reminderInput"));
    QHBoxLayout *row = m_inputRow->contentLayout();
    row->setSpacing(kInputSpacing);

    auto *bell = new SymbolButton(QStringLiteral("bell"), kBellSize, QSize(16, 16), m_inputRow);
    bell->setObjectName(QStringLiteral("reminderBell"));
    bell->setColor(Theme::secondaryText());
    // A click on the bell is a click on the frame: it focuses the text field.
    bell->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(bell);

    m_text = new QLineEdit(m_inputRow);
    m_text->setObjectName(QStringLiteral("reminderText"));
    styleLineEdit(m_text, kTextSize, QString::fromUtf8("Remind me to…"));
    row->addWidget(m_text, 1);
    m_inputRow->trackFocus(m_text);

    m_preview = new ElidedLabel(m_inputRow);
    m_preview->setObjectName(QStringLiteral("reminderPreview"));
    m_preview->setTextFont(monospacedDigitsFont(kPreviewSize, QFont::Normal));
    m_preview->setFullWidth(true);
    row->addWidget(m_preview);

    m_add = new CapsuleButton(m_inputRow);
    m_add->setObjectName(QStringLiteral("reminderAdd"));
    m_add->setLabel(QStringLiteral("Add"), Theme::font(kButtonTextSize, QFont::DemiBold));
    m_add->setColors(Theme::text(), Theme::tertiaryText());
    m_add->setOutline(Theme::brightRim(), 0.5);
    m_add->setMetrics(kAddInset, kButtonHeight);
    row->addWidget(m_add);

    m_countdownButton = new CapsuleButton(m_inputRow);
    m_countdownButton->setObjectName(QStringLiteral("reminderCountdown"));
    m_countdownButton->setSymbol(QStringLiteral("hourglass"), kHourglassSize);
    m_countdownButton->setColors(Theme::text(), Theme::tertiaryText());
    m_countdownButton->setOutline(Theme::brightRim(), 0.5);
    m_countdownButton->setMetrics(0, kButtonHeight, kHourglassWidth);
    m_countdownButton->setAccessibleName(QStringLiteral("Count down to this day"));
    row->addWidget(m_countdownButton);

    connect(m_text, &QLineEdit::textChanged, this, &ReminderCard::refreshInput);
    // The time is parsed at the key press, so "in 2h" counts from then and not from the last edit.
    connect(m_text, &QLineEdit::returnPressed, this, [this] { commit(parsedDue()); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { commit(parsedDue()); });
    connect(m_countdownButton, &QAbstractButton::clicked, this, [this] { addCountdown(parsedDue()); });
}

void ReminderCard::buildTimeRow()
{
    m_timeRow = new QWidget(this);
    m_timeRow->setObjectName(QStringLiteral("reminderTimeRow"));
    // The chips shown follow the width the card has (fitChips), not the other way round.
    m_timeRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The ignored size hint would let the row shrink to nothing; this keeps room for the time
    // field, while the chips may be dropped.
    m_timeRow->setMinimumWidth(kWhenWidth);
    // The effect dims the row with everything in it, the hint in the time field included;
    // refreshInput() allows for that in the hint's colour.
    m_timeRowOpacity = new QGraphicsOpacityEffect(m_timeRow);
    m_timeRow->setGraphicsEffect(m_timeRowOpacity);
    auto *row = new QHBoxLayout(m_timeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kTimeSpacing);

    auto *frame = new TimeFieldFrame(m_timeRow);
    frame->setFixedSize(kWhenWidth, kWhenHeight);
    frame->setToolTip(kWhenHelp);
    auto *inner = new QHBoxLayout(frame);
    inner->setContentsMargins(kWhenInset, 0, kWhenInset, 0);
    m_when = new QLineEdit(frame);
    m_when->setObjectName(QStringLiteral("reminderWhen"));
    styleLineEdit(m_when, kWhenSize, QString());
    m_when->setFont(monospacedDigitsFont(kWhenSize, QFont::Normal));
    m_when->setAlignment(Qt::AlignCenter);
    m_when->setToolTip(kWhenHelp);
    inner->addWidget(m_when);
    m_whenHint = new HintText(m_when);
    m_whenHint->setObjectName(QStringLiteral("reminderWhenHint"));
    m_whenHint->attach(m_when);
    row->addWidget(frame);
    // The stretch comes directly after the time field for now; refreshChips() inserts the chips
    // between the two.
    row->addStretch(1);

    connect(m_when, &QLineEdit::textChanged, this, &ReminderCard::whenEdited);
    connect(m_when, &QLineEdit::returnPressed, this, [this] { commit(parsedDue()); });
}

void ReminderCard::whenEdited(const QString &text)
{
    // Every change, typed or set, goes through the shaping once; the shaped text comes back
    // here as a change of its own and then stays as it is.
    const QString shaped = normalizeTypedTime(text, m_previousWhen);
    // This has to be stored before setText(), which emits textChanged at once: the nested call
    // already compares against the shaped text.
    m_previousWhen = shaped;
    if (shaped != text) {
        m_when->setText(shaped);
        // The nested call has refreshed the input by now, so the outer one has nothing left to do.
        return;
    }
    refreshInput();
}

QString ReminderCard::draft() const
{
    return m_text->text();
}

QString ReminderCard::when() const
{
    return m_when->text();
}

std::optional<ReminderCard::Field> ReminderCard::focusedField() const
{
    if (m_text->hasFocus())
        return Field::text;
    if (m_when->hasFocus())
        return Field::when;
    return std::nullopt;
}

void ReminderCard::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    // The rows are laid out once for their width; build them again.
    for (ReminderRow *row : std::as_const(m_reminderRowOrder)) {
        // Only the reminder rows are given m_narrow when made, so the countdown rows are kept.
        row->hide();
        row->deleteLater();
    }
    // rebuildList() reuses a row it finds here by id. With the map emptied it finds none and makes
    // each reminder row for the new width.
    m_reminderRows.clear();
    m_reminderRowOrder.clear();
    rebuildList();
}

bool ReminderCard::hasText() const
{
    return reminderHasText(draft());
}

std::optional<QDateTime> ReminderCard::parsedDue() const
{
    // The text is read against the present moment at each call, so "in 2h" gives a later time
    // whenever it is asked again. Callers that need one fixed value keep the result.
    return reminderParsedDue(when(), Clock::instance().now());
}

void ReminderCard::commit(const std::optional<QDateTime> &date)
{
    // A missing date means the time field does not read; the fields are left alone so the entry
    // can be corrected.
    if (!hasText() || !date)
        return;
    // A date the file cannot hold is refused; what was typed stays to be mended.
    if (m_reminders.add(draft(), *date))
        clearFields();
}

void ReminderCard::addCountdown(const std::optional<QDateTime> &date)
{
    if (!hasText() || !date)
        return;
    if (m_countdowns.add(draft(), *date))
        clearFields();
}

void ReminderCard::clearFields()
{
    // Clearing a filled field emits textChanged, so the preview and the buttons follow without a
    // call to refreshInput() here.
    m_text->clear();
    m_when->clear();
    // The focus goes back to the text, ready for the next entry, also after a click or a Return in
    // the time field.
    m_text->setFocus(Qt::OtherFocusReason);
}

void ReminderCard::refreshInput()
{
    const bool text = hasText();
    // Parsed once, so that the preview, the buttons and the tooltip all speak of the same moment.
    const auto due = parsedDue();

    m_preview->setVisible(text);
    m_add->setVisible(text);
    m_countdownButton->setVisible(text);
    // With a text but a time that does not read, the preview asks "Time?" in amber and both
    // buttons are shown but disabled.
    m_preview->setText(due ? Reminder::relativeDueLabel(*due) : QStringLiteral("Time?"));
    m_preview->setColor(due ? Theme::secondaryText() : Theme::amber());
    m_add->setEnabled(due.has_value());
    m_countdownButton->setEnabled(due.has_value());
    m_countdownButton->setToolTip(due ? countdownHelp(*due) : QStringLiteral("Type a date first"));

    const qreal rowOpacity = text ? 1.0 : kDimmedRowOpacity;
    m_timeRowOpacity->setOpacity(rowOpacity);
    m_whenHint->setText(defaultDueHint());
    // The empty field's hint is the time a reminder would get: it keeps the faint text's
    // strength on screen while the rest of the row is dimmed.
    QColor hint = Theme::tertiaryText();
    // The alpha is divided by the row's opacity to cancel the dimming: 0.3 at opacity 0.4 becomes
    // 0.75, and 0.75 times 0.4 is 0.3 again on screen. A result over 1 is capped, so a hint with
    // an alpha above 0.4 ends up fainter than it should be at full strength.
    hint.setAlphaF(float(std::min<qreal>(1.0, hint.alphaF() / rowOpacity)));
    setLabelColor(m_whenHint, hint);

    refreshChips();
}

void ReminderCard::refreshChips()
{
    const QList<QuickTimeChip> chips = quickTimeChips(Clock::instance().now());
    const bool text = hasText();
    QStringList titles;
    for (const QuickTimeChip &chip : chips)
        titles.append(chip.title);
    QStringList shown;
    for (const CapsuleButton *button : std::as_const(m_chips))
        shown.append(button->label());

    // This runs on each edit, so the buttons are made again only when the titles differ. Otherwise
    // they stay, and only their times, tooltips and enabled state are renewed below.
    if (titles != shown) {
        for (CapsuleButton *button : std::as_const(m_chips)) {
            // A click on a chip can lead back here through commit() and clearFields(), so a chip
            // is hidden now and deleted only after its handler has returned.
            button->hide();
            button->deleteLater();
        }
        m_chips.clear();
        auto *row = static_cast<QHBoxLayout *>(m_timeRow->layout());
        for (qsizetype i = 0; i < chips.size(); ++i) {
            auto *chip = new CapsuleButton(m_timeRow);
            chip->setObjectName(chipObjectName(chips[i].title));
            chip->setLabel(chips[i].title, Theme::font(kChipTextSize, QFont::Medium));
            chip->setColors(Theme::secondaryText(), Theme::secondaryText());
            chip->setMetrics(kChipInset, kChipHeight);
            const QString title = chips[i].title;
            connect(chip, &QAbstractButton::clicked, this, [this, title] {
                // The chip's place is looked up at the click, because m_chips and m_chipTimes
                // share one order and the times are replaced while the button stays. A chip no
                // longer in the list passes an invalid date.
                const qsizetype at = m_chips.indexOf(qobject_cast<CapsuleButton *>(sender()));
                chipClicked(title, at >= 0 && at < m_chipTimes.size() ? m_chipTimes.at(at).date : QDateTime());
            });
            // After the time field, before the flexible space.
            row->insertWidget(1 + static_cast<int>(i), chip);
            m_chips.append(chip);
        }
    }
    // The times are replaced even when the titles are the same, as the moment behind a title moves
    // with the clock.
    m_chipTimes = chips;
    // Here m_chips and chips have the same length: either the titles matched one by one or the
    // buttons were just made from them. That is what allows the shared index.
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setEnabled(text);
        m_chips[i]->setToolTip(chipHelp(chips[i].date, text));
    }
    fitChips();
}

void ReminderCard::fitChips()
{
    // The size hint is used rather than the present width, because a chip that is hidden has not
    // been laid out at its proper size.
    QList<double> widths;
    for (const CapsuleButton *chip : std::as_const(m_chips))
        widths.append(chip->sizeHint().width());
    // A card 300 wide leaves 280, after the inset of 10 on each side.
    const int available = width() - 2 * kCardInsetX;
    const int shown = quickChipsShown(available, kWhenWidth, kTimeSpacing, widths);
    // Chips drop out from the end: with 2 shown, those at 0 and 1 stay and the later ones are
    // hidden.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setVisible(i < shown);
}

void ReminderCard::chipClicked(const QString &title, const QDateTime &drawnDate)
{
    // The chip's time as of the click, so a card drawn a while ago never adds a stale time.
    for (const QuickTimeChip &chip : quickTimeChips(Clock::instance().now())) {
        if (chip.title == title) {
            commit(chip.date);
            return;
        }
    }
    // This is reached only when the title is no longer among the chips of the moment. The date
    // last given to the button is used then, and an invalid one adds nothing.
    if (drawnDate.isValid())
        commit(drawnDate);
}

void ReminderCard::rebuildList()
{
    const QList<Countdown> upcoming = m_countdowns.upcoming();
    const QList<Reminder> visible = m_reminders.visibleItems();
    const bool empty = upcoming.isEmpty() && visible.isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);

    // takeAt() hands over the layout item, which has to be deleted here. The row widgets are not
    // owned by it and live on as children of the list; the stretch goes too and is added again at
    // the end.
    while (m_listLayout->count() > 0)
        delete m_listLayout->takeAt(0);

    // Rows are kept by id; one whose item went is removed later, as its own button may be
    // what changed the list.
    QHash<QUuid, CountdownRow *> oldCountdowns;
    // All rows move to the old map and those still wanted are taken back out, so what remains
    // belongs to items that went. With A and B before and B and C now, B is updated, C is made and
    // A is left over.
    oldCountdowns.swap(m_countdownRows);
    m_countdownRowOrder.clear();
    QWidget *list = m_scroll->widget();
    for (const Countdown &countdown : upcoming) {
        // take() gives null for an id it does not hold, which marks an item without a row.
        CountdownRow *row = oldCountdowns.take(countdown.id);
        if (row)
            row->setCountdown(countdown);
        else
            row = new CountdownRow(countdown, m_countdowns, list);
        m_countdownRows.insert(countdown.id, row);
        // A hash keeps no order, so the order on screen is kept in this list beside it.
        m_countdownRowOrder.append(row);
        m_listLayout->addWidget(row);
        // A child made after its parent was shown stays hidden until it is shown itself.
        row->show();
    }

    // The reminders are matched in the same way and land below the countdowns, because their rows
    // are added to the layout after them.
    QHash<QUuid, ReminderRow *> oldReminders;
    oldReminders.swap(m_reminderRows);
    m_reminderRowOrder.clear();
    for (const Reminder &reminder : visible) {
        ReminderRow *row = oldReminders.take(reminder.id);
        if (row)
            row->setReminder(reminder);
        else
            row = new ReminderRow(reminder, m_reminders, m_narrow, list);
        m_reminderRows.insert(reminder.id, row);
        m_reminderRowOrder.append(row);
        m_listLayout->addWidget(row);
        row->show();
    }
    m_listLayout->addStretch(1);

    // The new layout is applied later, so the rows still stand where they were seen.
    for (CountdownRow *row : std::as_const(oldCountdowns)) {
        // The fade comes before hide(), while the row can still be seen in its old place.
        rowmotion::fadeAway(row);
        row->hide();
        row->deleteLater();
    }
    for (ReminderRow *row : std::as_const(oldReminders)) {
        rowmotion::fadeAway(row);
        row->hide();
        row->deleteLater();
    }
}

void ReminderCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, QRectF(rect()), surfaceOf(this));
}

void ReminderCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The new width may fit more or fewer chips; their titles and times do not depend on it, so
    // only the visibility is worked out again.
    fitChips();
}

void ReminderCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done-today and upcoming follow the clock; so do the chips and the default time.
    rebuildList();
    refreshInput();
}

// With no text or a time that does not read, commit() returns early and both fields keep their
// content for the next time the card shows.
void ReminderCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen keeps what was typed when its time reads.
    commit(parsedDue());
}
