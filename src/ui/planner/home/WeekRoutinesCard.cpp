/*
 * Lists the routines due this week, each with a tick, under a header with the done count and a
 * copy button. refresh() asks weekRoutines() for the whole picture and builds the rows anew, so a
 * row never changes its done state. A tick goes from the row to the store, whose itemsChanged
 * signal brings the card back to refresh(). The store is held by reference in the card and in its
 * rows and must outlive them.
 */
#include "ui/planner/home/WeekRoutinesCard.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/CardHeader.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SettledClicks.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/planner/home/TodoCard.h"
#include "planner/home/WeekTexts.h"
#include "store/RoutineStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadding = 10;
constexpr int kCardSpacing = 6;
constexpr int kRowPaddingX = 6;
constexpr int kRowPaddingY = 5;
constexpr int kRowSpacing = 7;
constexpr qreal kRowRadius = 8;
constexpr int kTickFrame = 16;
constexpr qreal kTickSize = 14;
constexpr qreal kTitleSize = 13;
constexpr int kTitleLines = 2;

// A title of at most two lines, cut with an ellipsis, struck through when done.
class RoutineTitle final : public QWidget
{
public:
    RoutineTitle(const QString &title, bool done, QWidget *parent)
        : QWidget(parent)
        , m_title(title)
        , m_done(done)
    {
        setObjectName(QStringLiteral("routineTitle"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return static_cast<int>(std::ceil(lines(width).second)); }
    // The hint takes 120 as a nominal width; the real height comes from heightForWidth() once the
    // layout knows the width.
    QSize sizeHint() const override { return {120, heightForWidth(120)}; }
    QSize minimumSizeHint() const override { return {20, static_cast<int>(std::ceil(QFontMetricsF(font()).height()))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(titleFont());
        painter.setPen(m_done ? Theme::tertiaryText() : Theme::text());
        // Painting breaks the title with the same lines() that heightForWidth() measures, so the
        // space asked for matches what is drawn.
        const auto [shown, height] = lines(width());
        Q_UNUSED(height);
        const QFontMetricsF metrics(titleFont());
        qreal y = 0;
        for (const QString &line : shown) {
            painter.drawText(QRectF(0, y, width(), metrics.height()), Qt::AlignLeft | Qt::TextSingleLine, line);
            y += metrics.lineSpacing();
        }
    }

private:
    QFont titleFont() const
    {
        QFont f = Theme::font(kTitleSize);
        f.setStrikeOut(m_done);
        return f;
    }

    // The lines shown at a width (the last one cut when more would follow) and their height.
    std::pair<QStringList, qreal> lines(int width) const
    {
        const QFontMetricsF metrics(titleFont());
        QStringList out;
        QString rest = m_title;
        while (!rest.isEmpty() && out.size() < kTitleLines) {
            // The last line allowed takes all that is left and is cut with an ellipsis if too
            // long. An earlier line comes here only when the rest fits whole, and then
            // elidedText() leaves it as it is.
            if (out.size() == kTitleLines - 1 || metrics.horizontalAdvance(rest) <= width) {
                out.append(metrics.elidedText(rest, Qt::ElideRight, width));
                break;
            }
            // The longest start that fits, broken after a space where there is one.
            int fit = static_cast<int>(rest.size());
            // Stopping at 1 makes a line take at least one character, however narrow the width.
            while (fit > 1 && metrics.horizontalAdvance(rest.left(fit)) > width)
                --fit;
            const int space = static_cast<int>(rest.left(fit).lastIndexOf(QLatin1Char(' ')));
            // With "Water the plants" and room for 11 characters, the last space is at 9, so the
            // cut is at 10: the line is "Water the" and "plants" remains. Without a space, or with
            // one only at the very start, the word itself is broken at fit.
            const int cut = space > 0 ? space + 1 : fit;
            out.append(rest.left(cut).trimmed());
            rest = rest.mid(cut);
        }
        // An empty title still counts as one line high. Two lines add one line spacing, the same
        // step paintEvent() moves down by.
        const qreal height = out.isEmpty() ? metrics.height()
                                           : metrics.height() + (out.size() - 1) * metrics.lineSpacing();
        return {out, height};
    }

    QString m_title;
    bool m_done;
};

} // namespace

// The done state is fixed for the row's life; the card replaces the row when it changes.
WeekRoutineRow::WeekRoutineRow(RoutineStore &routines, const RoutineItem &item, bool done, QWidget *parent)
    : QWidget(parent)
    , m_routines(routines)
    , m_item(item)
    , m_done(done)
{
    setObjectName(QStringLiteral("weekRoutine"));
    setAttribute(Qt::WA_Hover);
    setToolTip(item.title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRowPaddingX, kRowPaddingY, kRowPaddingX, kRowPaddingY);
    layout->setSpacing(kRowSpacing);
    auto *tick = new SymbolButton(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), kTickSize,
                                  QSize(kTickFrame, kTickFrame), this);
    tick->setObjectName(QStringLiteral("routineTick"));
    tick->setColor(done ? Theme::green() : Theme::secondaryText());
    const QUuid id = item.id;
    connect(tick, &QAbstractButton::clicked, this, [this, id] { m_routines.toggleDone(id); });
    // Aligned to the top, the tick stays beside the first line when the title takes two.
    layout->addWidget(tick, 0, Qt::AlignTop);
    layout->addWidget(new RoutineTitle(item.title, done, this), 1);
    // Rows are made anew on every change of the list: one made under the pointer settles first.
    new SettledClicks(this, [this](bool over) {
        // enterEvent() and leaveEvent() set the same flag, so this report may bring nothing new.
        if (over == m_hovering)
            return;
        m_hovering = over;
        update();
    });
}

void WeekRoutineRow::paintEvent(QPaintEvent *)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), kRowRadius), Theme::hoverFill());
}

void WeekRoutineRow::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    update();
}

void WeekRoutineRow::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
}

WeekRoutinesCard::WeekRoutinesCard(RoutineStore &routines, QWidget *parent)
    : QWidget(parent)
    , m_routines(routines)
{
    setObjectName(QStringLiteral("weekRoutinesCard"));
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(kCardSpacing);

    const HomeCardHeader header = addHomeCardHeader(layout, QStringLiteral("Routines"), QStringLiteral("routinesWeek"),
                                                    this);
    m_week = header.subtitle;
    m_copy = new CopyListButton(QStringLiteral("Copy this week's routines"),
                                [this] { return weekRoutines(m_routines).copyText(); }, this);
    m_count = addCopyAndCount(header.row, m_copy, QStringLiteral("routinesCount"), this);

    m_empty = emptyListLabel(QStringLiteral("No routines this week"), QStringLiteral("noRoutines"), this);
    // The label and the list both have stretch 1, but refresh() shows just one of them, which then
    // gets all the room below the header.
    layout->addWidget(m_empty, 1);

    auto *list = new QWidget;
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(1);
    // This stretch stays last and keeps a short list at the top; refresh() inserts the rows before
    // it.
    m_listLayout->addStretch(1);
    m_scroll = quietScrollArea(list, this);
    layout->addWidget(m_scroll, 1);

    connect(&m_routines.list(), &StoredListSignals::itemsChanged, this, [this] {
        // A tick or any other change of the week's list fades from the old look.
        if (m_scroll->isVisible())
            homelook::crossFade(m_scroll->widget(), homelook::changeMs);
        // The rows are replaced only after the fade has started, since it begins from the old
        // look.
        refresh();
    });
    refresh();
}

void WeekRoutinesCard::refresh()
{
    const WeekRoutines week = weekRoutines(m_routines);
    m_week->setText(week.label);
    const bool any = !week.due.isEmpty();
    m_count->setText(QString::number(week.doneCount) + QLatin1Char('/') + QString::number(week.due.size()));
    // Three of three done turns the count green. Without the check of any, an empty week would
    // count as finished too, as 0 equals 0.
    setLabelColor(m_count, any && week.doneCount == week.due.size() ? Theme::green() : Theme::secondaryText());
    m_count->setVisible(any);
    m_copy->setVisible(any);
    // A tick refreshes the card while the pointer is over it, so the opacity follows the
    // remembered hover state and the button does not vanish.
    m_copy->setOpacity(m_hovering ? 1 : 0);
    m_empty->setVisible(!any);
    m_scroll->setVisible(any);

    for (WeekRoutineRow *row : std::as_const(m_rows)) {
        // The click on a row's own tick may be what led here, so the row is hidden at once but
        // deleted only after its handler has returned.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const RoutineItem &routine : week.due) {
        auto *row = new WeekRoutineRow(m_routines, routine, week.isDone(routine), m_scroll->widget());
        // m_rows does not yet hold the new row, so its size is the row's index: 0 for the first, 1
        // for the second, with the stretch pushed along behind.
        m_listLayout->insertWidget(static_cast<int>(m_rows.size()), row);
        m_rows.append(row);
    }
}

void WeekRoutinesCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, rect(), surfaceOf(this));
}

void WeekRoutinesCard::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    m_copy->setOpacity(1);
}

void WeekRoutinesCard::leaveEvent(QEvent *)
{
    m_hovering = false;
    m_copy->setOpacity(0);
}

void WeekRoutinesCard::showEvent(QShowEvent *event)
{
    // Week and month are read when the card shows again, so a new week's routines appear.
    refresh();
    QWidget::showEvent(event);
}
