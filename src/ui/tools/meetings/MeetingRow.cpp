/*
 * Lays out and paints one meeting as a line of colour bar, start time, title and a trailing Join
 * button or "now". The time column is measured from a sample time, not the row's own, so rows of
 * equal width line up. When the row is narrow the day period moves under the clock first, then the
 * text shrinks, and the title takes what is left. Nothing is cached between paints, so resizing
 * needs no extra bookkeeping beyond moving the button.
 */
#include "ui/tools/meetings/MeetingRow.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "planner/home/DayLines.h"
#include "ui/controls/ThemedText.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kRowHeight = 28;
constexpr int kRowPadding = 6;
constexpr int kSpacing = 8;
constexpr qreal kTimeSize = 11.5;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kNowSize = 10.5;
constexpr qreal kJoinSize = 11;
constexpr int kJoinPadding = 8;
constexpr int kJoinHeight = 18;
constexpr int kMinGap = 4;
// A day period set under the clock is this much of the clock's size; the two lines overlap
// by their fonts' spare room.
constexpr qreal kPeriodShare = 0.74;
// Subtracted once from the height of the pair and once from the second line's top; the two uses
// must stay equal or the pair is no longer centred.
constexpr qreal kStackedOverlap = 3;

QFont joinFont()
{
    return Theme::font(kJoinSize, QFont::DemiBold);
}

} // namespace

JoinButton::JoinButton(const QUrl &url, std::function<void(const QUrl &)> open, QWidget *parent)
    : ShapedButton(Shape::capsule, parent)
    , m_url(url)
{
    setObjectName(QStringLiteral("joinButton"));
    setText(QStringLiteral("Join"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Join ") + (url.host().isEmpty() ? QStringLiteral("the call") : url.host()));
    // The callback is moved into the connection and lives as long as it does. An empty one is
    // allowed: the click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [this, open = std::move(open)] {
        if (open)
            open(m_url);
    });
}

QSize JoinButton::sizeHint() const
{
    return {static_cast<int>(std::ceil(QFontMetricsF(joinFont()).horizontalAdvance(text()))) + 2 * kJoinPadding,
            kJoinHeight};
}

// Needs a parent widget, and must be called again whenever the parent's size changes. In a 200 by
// 28 row with inset 6, a 40 by 18 button lands at x 154, y 5.
void JoinButton::placeAtTrailingEdge(int inset)
{
    const QSize size = sizeHint();
    const QWidget *host = parentWidget();
    setGeometry(host->width() - inset - size.width(), (host->height() - size.height()) / 2, size.width(), size.height());
}

void JoinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(continuousRoundedRect(box, box.height() / 2), isDown() ? Theme::blue().darker(115) : Theme::blue());
    painter.setFont(joinFont());
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text());
}

MeetingRow::MeetingRow(const Meeting &meeting, const QDateTime &now, bool plain,
                       std::function<void(const QUrl &)> open, QWidget *parent)
    : QWidget(parent)
    , m_meeting(meeting)
{
    setObjectName(QStringLiteral("meetingRow"));
    setToolTip(meeting.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The end is exclusive: a meeting from 10:00 to 10:30 is now at 10:00 and past at 10:30.
    // Upcoming meetings get Join too, as only the end is tested. These flags are set here alone,
    // so a row does not age; it has to be built anew with a later time.
    if (!plain) {
        m_isNow = meeting.start <= now && now < meeting.end;
        m_isPast = meeting.end <= now;
        if (meeting.joinURL && now < meeting.end)
            m_join = new JoinButton(*meeting.joinURL, std::move(open), this);
    }
}

namespace {

// Rounds up and adds 4 of slack, so a time drawn in its own column is not clipped by a fraction.
qreal columnFor(const QString &time, qreal size)
{
    return std::ceil(QFontMetricsF(monospacedDigitsFont(size, QFont::Medium)).horizontalAdvance(time)) + 4;
}

// Same sum as JoinButton::sizeHint, but without a button, since the layout reserves this room for
// rows that have none. Keep the text, font and padding alike in both.
qreal joinWidth()
{
    return std::ceil(QFontMetricsF(joinFont()).horizontalAdvance(QStringLiteral("Join"))) + 2 * kJoinPadding;
}

} // namespace

// Takes the day period out wherever it stands: "11:58 PM" gives "11:58" and "PM", and a mark in
// front of the clock works too. A time without one, such as "23:58", comes back whole with an
// empty period.
ClockAndPeriod splitDayPeriod(const QString &time)
{
    const QLocale locale = QLocale::system();
    for (const QString &mark : {locale.pmText(), locale.amText()}) {
        // An empty mark must be skipped, because indexOf finds an empty string at position 0 and
        // would report a match.
        const qsizetype at = mark.isEmpty() ? -1 : time.indexOf(mark, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return {(time.left(at) + time.mid(at + mark.size())).trimmed(), time.mid(at, mark.size())};
    }
    return {time, QString()};
}

MeetingRowLayout meetingRowLayout(qreal rowWidth, const QString &widestTime)
{
    // What remains after both paddings, the 3 wide bar and its gap: a 200 wide row leaves 200 - 12
    // - 3 - 8 = 177. titleWidth repeats this sum, so change them together.
    const qreal inner = std::max<qreal>(0, rowWidth - 2 * kRowPadding - 3 - kSpacing);
    const qreal fixed = kSpacing + joinWidth() + kMinGap;
    MeetingRowLayout layout;
    layout.timeSize = kTimeSize;
    layout.timeColumn = columnFor(widestTime, kTimeSize);
    // The most the time may take once Join and the title's share are set aside. Below this the
    // time stays on one line at full size.
    const qreal room = inner - fixed - MeetingRowLayout::titleShare * inner;
    if (layout.timeColumn > room) {
        const ClockAndPeriod parts = splitDayPeriod(widestTime);
        layout.stacked = !parts.period.isEmpty();
        const auto column = [&](qreal size) {
            if (!layout.stacked)
                return columnFor(widestTime, size);
            // Stacked, the wider of the two lines sets the column.
            return std::max(columnFor(parts.clock, size), columnFor(parts.period, size * kPeriodShare));
        };
        // Text widths scale with the size: start from the size that fits the room, then step
        // down until it is measured to fit.
        qreal size = kTimeSize;
        // The fixed slack of 4 does not scale, so it is taken off both sides. With full 64 and
        // room 52, 11.5 * 48 / 60 = 9.2, floored to a quarter step: 9.0, unless minTimeSize is
        // larger.
        const qreal full = column(kTimeSize);
        if (full > room)
            size = std::max(MeetingRowLayout::minTimeSize,
                            std::floor(kTimeSize * std::max<qreal>(0, room - 4) / (full - 4) * 4) / 4);
        // Rounding and hinting can leave the estimate slightly too wide, hence the measuring. At
        // minTimeSize the loop ends even if the column is still too wide, and the title gives up
        // the difference.
        while (size > MeetingRowLayout::minTimeSize && column(size) > room)
            size -= 0.25;
        layout.timeSize = size;
        layout.timeColumn = column(size);
    }
    layout.periodSize = layout.timeSize * kPeriodShare;
    layout.title = std::max<qreal>(0, inner - layout.timeColumn - fixed);
    return layout;
}

int MeetingRow::timeColumnWidth()
{
    // Measured on the first call and kept for the rest of the run, always at the full time size;
    // the narrow layouts do not use it.
    static const int width = static_cast<int>(columnFor(widestTime(), kTimeSize));
    return width;
}

QString MeetingRow::widestTime()
{
    // Has two hour digits on a 24-hour clock (23:58) and on a 12-hour one (11:58). With digits of
    // equal width, their number matters and not their values.
    const QDateTime sample(QDate(2026, 1, 1), QTime(23, 58), Qt::LocalTime);
    return shortTimeText(sample);
}

// Join takes precedence over "now", as in paintEvent, so the two are not counted together.
qreal MeetingRow::trailingWidth() const
{
    if (m_join)
        return m_join->sizeHint().width();
    if (m_isNow)
        return QFontMetricsF(Theme::font(kNowSize, QFont::DemiBold)).horizontalAdvance(QStringLiteral("now"));
    return 0;
}

qreal MeetingRow::titleWidth(const MeetingRowLayout &layout) const
{
    const qreal inner = std::max<qreal>(0, width() - 2 * kRowPadding - 3 - kSpacing);
    // Uses what this row really shows at its end, not the reserved Join width, so a row without
    // Join gets a longer title than layout.title.
    return std::max<qreal>(0, inner - layout.timeColumn - kSpacing - trailingWidth() - kMinGap);
}

QString MeetingRow::shownTitle() const
{
    const MeetingRowLayout layout = meetingRowLayout(width(), widestTime());
    const QFont titleFont = Theme::font(kTitleSize, m_isNow ? QFont::DemiBold : QFont::Normal);
    return QFontMetricsF(titleFont).elidedText(m_meeting.title, Qt::ElideRight, titleWidth(layout));
}

QSize MeetingRow::sizeHint() const
{
    return {200, kRowHeight};
}

void MeetingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_join)
        m_join->placeAtTrailingEdge(kRowPadding);
}

void MeetingRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = kRowPadding;
    const qreal h = height();
    const QRectF bar(x, (h - 16) / 2, 3, 16);
    painter.fillPath(continuousRoundedRect(bar, 1.5), m_meeting.color.value_or(Theme::tertiary()));
    x += 3 + kSpacing;

    const MeetingRowLayout layout = meetingRowLayout(width(), widestTime());
    const QFont timeFont = monospacedDigitsFont(layout.timeSize, QFont::Medium);
    const QString time = shortTimeText(m_meeting.start);
    painter.setPen(Theme::secondary());
    if (layout.stacked) {
        const ClockAndPeriod parts = splitDayPeriod(time);
        const QFont periodFont = Theme::font(layout.periodSize, QFont::Medium);
        const qreal clockHeight = QFontMetricsF(timeFont).height();
        const qreal periodHeight = QFontMetricsF(periodFont).height();
        // Centres the pair as one block: heights 14 and 11 make 22, so in a 28 high row the clock
        // starts at 3 and the period at 14.
        const qreal top = (h - (clockHeight + periodHeight - kStackedOverlap)) / 2;
        painter.setFont(timeFont);
        painter.drawText(QRectF(x, top, layout.timeColumn, clockHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         parts.clock);
        painter.setFont(periodFont);
        painter.drawText(QRectF(x, top + clockHeight - kStackedOverlap, layout.timeColumn, periodHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts.period);
    } else {
        painter.setFont(timeFont);
        painter.drawText(QRectF(x, 0, layout.timeColumn, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, time);
    }
    x += layout.timeColumn + kSpacing;

    if (!m_join && m_isNow) {
        const QFont nowFont = Theme::font(kNowSize, QFont::DemiBold);
        const qreal nowWidth = QFontMetricsF(nowFont).horizontalAdvance(QStringLiteral("now"));
        painter.setFont(nowFont);
        painter.setPen(Theme::blue());
        painter.drawText(QRectF(width() - kRowPadding - nowWidth, 0, nowWidth, h), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("now"));
    }
    const QFont titleFont = Theme::font(kTitleSize, m_isNow ? QFont::DemiBold : QFont::Normal);
    // The same width and font as in shownTitle, so that method reports exactly the elided text
    // drawn here.
    const qreal title = titleWidth(layout);
    painter.setFont(titleFont);
    painter.setPen(m_isPast ? Theme::secondary() : Theme::primary());
    painter.drawText(QRectF(x, 0, title, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(titleFont).elidedText(m_meeting.title, Qt::ElideRight, title));
}
