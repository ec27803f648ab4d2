/*
 * Shows today's agenda as a card. refresh takes a snapshot of the features, the calendar and the
 * current workspace's stores, has dayLines turn it into rows and passes those to DayLinesView,
 * which paints them. Each trigger, be it a store, the calendar, the features, the workspace or the
 * minute tick, goes through that same full refresh. The tick runs only between showEvent and
 * hideEvent, while the signals refresh a hidden card too.
 */
#include "ui/planner/home/DayCard.h"

#include "app/AppModel.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/CardHeader.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "store/RoutineStore.h"
#include "store/WorkspaceData.h"
#include "tools/meetings/CalendarStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadding = 8;
constexpr int kCardSpacing = 6;
constexpr int kLineSpacing = 5;
constexpr int kRowSpacing = 7;
constexpr int kRowPadding = 4;
constexpr int kIconWidth = 14;
constexpr qreal kIconSize = 10.5;
constexpr qreal kTextSize = 12;
constexpr qreal kDetailSize = 11.5;
constexpr int kMinGap = 4;
constexpr qint64 kMinuteMs = 60 * 1000;

} // namespace

// The entries, one row each: glyph, text (cut at the end) and the detail at its natural size.
class DayLinesView final : public QWidget
{
public:
    explicit DayLinesView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dayLines"));
    }

    void setLines(const QList<DayLine> &lines)
    {
        m_lines = lines;
        // The view has no layout or size hint, so this minimum is how it claims room for its rows.
        // Three rows of 15 need 3 * 15 + 2 * 5 = 55. An empty list is handled apart, as the
        // formula would give -5.
        setMinimumHeight(lines.isEmpty() ? 0 : static_cast<int>(lines.size() * rowHeight() + (lines.size() - 1) * kLineSpacing));
        update();
    }

    // Rounded up to whole pixels and used for both the minimum height and the painting, so the two
    // agree.
    static qreal rowHeight() { return std::ceil(QFontMetricsF(Theme::font(kTextSize)).height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont textFont = Theme::font(kTextSize);
        const QFont detailFont = monospacedDigitsFont(kDetailSize, QFont::Medium);
        const qreal height = rowHeight();
        qreal y = 0;
        for (const DayLine &line : m_lines) {
            const QColor tint = line.urgent ? Theme::amber() : Theme::secondaryText();
            qreal x = kRowPadding;
            const qreal right = width() - kRowPadding;
            drawHomeSymbol(painter, QRectF(x, y, kIconWidth, height), line.icon, kIconSize, tint);
            x += kIconWidth + kRowSpacing;
            qreal detailWidth = 0;
            if (line.detail) {
                detailWidth = QFontMetricsF(detailFont).horizontalAdvance(*line.detail);
                painter.setFont(detailFont);
                painter.setPen(tint);
                painter.drawText(QRectF(right - detailWidth, y, detailWidth, height),
                                 Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, *line.detail);
            }
            // The detail keeps its full width and the text gets what is left. In a view 244 wide,
            // x is 4 + 14 + 7 = 25 and right is 240; a detail of 40 leaves 240 - 25 - 44 = 171.
            // The floor of 0 covers a view too narrow for both.
            const qreal textWidth = std::max<qreal>(0, right - x - (line.detail ? detailWidth + kMinGap : 0));
            painter.setFont(textFont);
            painter.setPen(Theme::text());
            painter.drawText(QRectF(x, y, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QFontMetricsF(textFont).elidedText(line.text, Qt::ElideRight, textWidth));
            y += height + kLineSpacing;
        }
    }

private:
    QList<DayLine> m_lines;
};

DayCard::DayCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("dayCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(kCardSpacing);

    m_date = addHomeCardHeader(layout, QStringLiteral("Today"), QStringLiteral("dayDate"), this).subtitle;

    m_empty = emptyListLabel(QStringLiteral("Nothing else today"), QStringLiteral("noDayLines"), this);
    layout->addWidget(m_empty, 1);

    m_view = new DayLinesView(nullptr);
    m_scroll = quietScrollArea(m_view, this);
    layout->addWidget(m_scroll, 1);

    connect(&model, &AppModel::featuresChanged, this, &DayCard::refresh);
    connect(&model.calendar(), &CalendarStore::changed, this, &DayCard::refresh);
    // The connections move first, then the lines are read; watchWorkspace doesn't refresh by
    // itself.
    connect(&model, &AppModel::workspaceChanged, this, [this] {
        watchWorkspace();
        refresh();
    });
    watchWorkspace();
    refresh();
}

DayCard::~DayCard() = default;

void DayCard::watchWorkspace()
{
    // The kept handles let the old stores be dropped without a pointer to their workspace.
    // Otherwise each switch would leave the former workspace still refreshing this card.
    for (const auto &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
    WorkspaceData *space = m_model.currentSpace();
    if (!space)
        return;
    m_storeConnections = {
        connect(&space->reminders().list(), &StoredListSignals::itemsChanged, this, &DayCard::refresh),
        connect(&space->countdowns().list(), &StoredListSignals::itemsChanged, this, &DayCard::refresh),
        connect(&space->routines().list(), &StoredListSignals::itemsChanged, this, &DayCard::refresh),
        connect(&space->todos(), &TodoStore::itemsChanged, this, &DayCard::refresh),
    };
}

void DayCard::refresh()
{
    // The card's moment is the clock's; the calendar's meetings are read as of now.
    m_builtAt = Clock::instance().now();
    DaySources sources;
    sources.features = m_model.features();
    const CalendarStore &calendar = m_model.calendar();
    sources.calendarGranted = calendar.access() == CalendarStore::Access::granted;
    for (const Meeting &meeting : calendar.today())
        sources.meetings.append({meeting.title, meeting.start, meeting.end});
    // Without a workspace its lists stay unfilled, and the features and meetings are still passed
    // on.
    if (WorkspaceData *space = m_model.currentSpace()) {
        sources.reminders = space->reminders().list().items();
        sources.upcoming = space->countdowns().upcoming();
        // The weekday is taken in local time: 23:30 UTC on a Sunday is already Monday at UTC+2.
        sources.weekRoutines = space->routines().items(RoutineStore::weekColumn(m_builtAt.toLocalTime().date()));
        sources.todos = space->todos().items();
    }
    // Lines, date and weekday share one reading of the clock, so a refresh around midnight can't
    // mix two days.
    m_lines = dayLines(sources, m_builtAt);
    m_date->setText(dayHeaderText(m_builtAt));
    m_view->setLines(m_lines);
    // The hint and the list both stretch over the same place, so exactly one of them is shown.
    m_empty->setVisible(m_lines.isEmpty());
    m_scroll->setVisible(!m_lines.isEmpty());
}

void DayCard::scheduleTick()
{
    const QDateTime now = Clock::instance().now();
    // At 42.5 seconds past the minute this is 42500 and the wait is 17500 ms. Exactly on the
    // minute it is 0 and the wait is a full 60000 ms, so the delay is never zero.
    const qint64 intoMinute = now.toMSecsSinceEpoch() % kMinuteMs;
    QPointer<DayCard> self(this);
    m_tick.start(kMinuteMs - intoMinute, [self] {
        if (!self)
            return;
        // Each tick measures the next wait from the clock again, so a late one doesn't push back
        // those after it.
        self->refresh();
        self->scheduleTick();
    });
}

void DayCard::showEvent(QShowEvent *event)
{
    // No tick ran while the card was hidden, so the lines and the date may be out of date.
    refresh();
    scheduleTick();
    QWidget::showEvent(event);
}

void DayCard::hideEvent(QHideEvent *event)
{
    m_tick.cancel();
    QWidget::hideEvent(event);
}

void DayCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, rect(), surfaceOf(this));
}
