/*
 * Shows what a CalendarStore holds as cards of meeting rows, and lets the person connect a
 * calendar file or folder. A card builds its header once and ties its rebuild to the store's
 * changed signal; rebuild retires the old m_content and puts a fresh prompt, empty line or list in
 * its place. A pick made from the prompt runs through pickCalendar to connectCalendar, which saves
 * the path and starts the store. MeetingsView adds its second card only while access is granted.
 * The cards and link openers keep references or bare pointers to the store and the model, so both
 * must outlive them.
 */
#include "ui/tools/meetings/MeetingsView.h"

#include "app/AppModel.h"
#include "planner/home/DayLines.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/UrlOpener.h"
#include "tools/meetings/CalendarStore.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/FileDialogFolder.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/CardHeader.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Retire.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/tools/clocks/AddWorldClockButton.h"
#include "ui/tools/clocks/WorldClockRow.h"
#include "ui/tools/meetings/MeetingRow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

namespace {

// Card padding and spacing are shared by the Today, Upcoming and mini cards, so their contents
// line up. kRowPadding insets the line of world clocks, and kPageSpacing is the gap between the
// two cards of the page.
constexpr int kCardPadding = 10;
constexpr int kCardSpacing = 6;
constexpr int kRowPadding = 4;
constexpr int kPageSpacing = 10;

// The label may grow in height while its text stays at the top, so in a card's body it takes the
// spare room without the line drifting to the middle.
QLabel *emptyLine(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = themedLabel(text, 12, QFont::Normal, Theme::tertiary(), parent);
    label->setObjectName(name);
    label->setContentsMargins(4, 6, 4, 6);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return label;
}

// Rows in a scroll view without indicators, as tall as offered.
QWidget *meetingList(const QList<Meeting> &meetings, const QDateTime &now, const std::function<void(const QUrl &)> &open,
                     QWidget *parent)
{
    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Rows are built for one moment: a row gets `now` once, so "now", past and Join move on only
    // when the list is built again.
    for (const Meeting &meeting : meetings)
        layout->addWidget(new MeetingRow(meeting, now, false, open, rows));
    // Takes the height left over, so that a short list keeps its rows at their own height at the
    // top.
    layout->addStretch(1);
    return quietScrollArea(rows, parent);
}

// The prompt shown until a calendar reads: a line, the Connect Calendar pill and a hint on
// bringing an online calendar in.
QWidget *connectPrompt(CalendarStore &calendar, const QString &text, qreal textSize, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("connectCalendar"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(8);
    QLabel *line = themedLabel(text, textSize, QFont::Normal, Theme::secondary(), box);
    line->setWordWrap(true);
    layout->addWidget(line);
    // The click looks the pill up by object name because `pill` has no value yet while its own
    // constructor's arguments are built. The name set just below must match the one searched for,
    // or the menu gets a null parent.
    auto *pill = new PillButton(QStringLiteral("Connect Calendar"), QStringLiteral("calendar"), true,
                                [&calendar, box] {
                                    pickCalendar(calendar, box->findChild<QWidget *>(QStringLiteral("connectCalendarButton")));
                                }, box);
    pill->setObjectName(QStringLiteral("connectCalendarButton"));
    layout->addWidget(pill, 0, Qt::AlignLeft);
    QLabel *hint = themedLabel(QStringLiteral("Online calendars: export or subscribe to them as an .ics file, then "
                                              "connect that file."),
                               11, QFont::Normal, Theme::tertiary(), box);
    hint->setObjectName(QStringLiteral("onlineCalendarHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch(1);
    return box;
}

std::function<void(const QUrl &)> opener(AppModel &model)
{
    return [&model](const QUrl &url) {
        // Only web links open from a calendar: an invite must not run anything else.
        if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
            model.services().urlOpener->open(url);
    };
}

} // namespace

// The list is saved before start() so that the store finds the new path among its sources. A path
// already listed is not added twice, but the store is still started, so picking the same calendar
// again reads it again.
void connectCalendar(CalendarStore &calendar, const QString &path)
{
    QStringList files = CalendarStore::sources();
    if (!files.contains(path))
        files.append(path);
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), files);
    calendar.start();
}

// `parent` both anchors the menu and owns the dialogs. It is usually the prompt's pill, which a
// rebuild retires when the store changes, so the entries hold it through a QPointer: if it is gone
// by the time one is chosen, the dialog opens without an owner instead of using a dangling
// pointer.
void pickCalendar(CalendarStore &calendar, QWidget *parent)
{
    // One dialog can't pick a file or a folder alike, so the menu asks which first.
    QPointer<QWidget> owner(parent);
    ViewAnchor anchor;
    anchor.setView(parent);
    anchor.showMenu({
        MenuEntry::action(QStringLiteral("Calendar File…"),
                          [&calendar, owner] {
                              const QString path =
                                  QFileDialog::getOpenFileName(owner, QStringLiteral("Connect Calendar"), fileDialogFolder(),
                                                               QStringLiteral("Calendars (*.ics)"));
                              // A cancelled dialog returns an empty path. Leaving here keeps that
                              // out of the saved calendar files and leaves the remembered folder
                              // as it was.
                              if (path.isEmpty())
                                  return;
                              rememberFileDialogChoice({path});
                              connectCalendar(calendar, path);
                          }),
        MenuEntry::action(QStringLiteral("Folder of Calendars…"),
                          [&calendar, owner] {
                              const QString path = QFileDialog::getExistingDirectory(
                                  owner, QStringLiteral("Connect Calendar Folder"), fileDialogFolder());
                              // As for a file, cancelling gives an empty path, which must not be
                              // saved as a source.
                              if (path.isEmpty())
                                  return;
                              rememberFileDialogChoice({path});
                              connectCalendar(calendar, path);
                          }),
    });
}

// Only the day after `today` gets a word; `today` itself is written as a date. addDays carries
// over month ends, so with today at 30 April, 1 May gives "Tomorrow".
QString dayLabel(const QDate &date, const QDate &today)
{
    if (date == today.addDays(1))
        return QStringLiteral("Tomorrow");
    // The header text needs a date and time. Noon exists on every day, while in some time zones a
    // clock change skips midnight.
    return dayHeaderText(QDateTime(date, QTime(12, 0), Qt::LocalTime));
}

// `calendar` may be null. The header and the clocks are built once here, and m_body is a separate
// layout below them, so a rebuild replaces the meetings without touching the world clocks.
TodayCard::TodayCard(CalendarStore *calendar, std::function<void(const QUrl &)> open, QWidget *parent)
    : QWidget(parent)
    , m_calendar(calendar)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("todayCard"));
    CardBackground::apply(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    m_layout->setSpacing(kCardSpacing);
    const HomeCardHeader header = addHomeCardHeader(m_layout, QStringLiteral("Today"), QStringLiteral("todayDate"), this);
    m_date = header.subtitle;
    header.row->addWidget(new AddWorldClockButton(this), 0, Qt::AlignVCenter);

    auto *clocks = new QHBoxLayout;
    clocks->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    clocks->addWidget(new WorldClockRow(this));
    m_layout->addLayout(clocks);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the body all the height that the header and the clocks leave.
    m_layout->addLayout(m_body, 1);
    m_date->setText(dayHeaderText(Clock::instance().now()));
    if (m_calendar)
        connect(m_calendar, &CalendarStore::changed, this, &TodayCard::rebuild);
    rebuild();
}

// Access is tested before emptiness, so a calendar that can't be read shows the prompt and not "No
// meetings today". Any access other than granted counts as unread.
void TodayCard::rebuild()
{
    retire(m_content);
    m_content = nullptr;
    // Without a calendar the body stays empty and m_content null. The constructor connected no
    // signal in that case, so this is the only run.
    if (!m_calendar)
        return;
    const CalendarStore &calendar = *m_calendar;
    if (calendar.access() != CalendarStore::Access::granted)
        m_content = connectPrompt(*m_calendar, QStringLiteral("See your meetings here and join them with one click."),
                                  12, this);
    else if (calendar.today().isEmpty())
        m_content = emptyLine(QStringLiteral("No meetings today"), QStringLiteral("noMeetings"), this);
    else
        m_content = meetingList(calendar.today(), calendar.now(), m_open, this);
    m_body->addWidget(m_content);
}

void TodayCard::showEvent(QShowEvent *event)
{
    // The header's date is the one at the moment the card comes on screen.
    m_date->setText(dayHeaderText(Clock::instance().now()));
    QWidget::showEvent(event);
}

// Has no connect prompt of its own: MeetingsView creates this card only once access is granted,
// and retires it when access goes.
UpcomingCard::UpcomingCard(CalendarStore &calendar, QWidget *parent)
    : QWidget(parent)
    , m_calendar(calendar)
{
    setObjectName(QStringLiteral("upcomingCard"));
    CardBackground::apply(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(kCardSpacing);
    addHomeCardHeader(layout, QStringLiteral("Upcoming"), QStringLiteral("upcomingRange"), this)
        .subtitle->setText(QStringLiteral("Next 30 days"));
    connect(&calendar, &CalendarStore::changed, this, &UpcomingCard::rebuild);
    rebuild();
}

// Both ways out assign m_content, so it never keeps pointing at the widget retired here. On the
// first run it is still null.
void UpcomingCard::rebuild()
{
    retire(m_content);
    // The constructor installed a QVBoxLayout, which this cast relies on; QLayout itself has no
    // addWidget that takes a stretch.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    if (m_calendar.upcoming().isEmpty()) {
        m_content = emptyLine(QStringLiteral("Nothing in the next 30 days"), QStringLiteral("noUpcoming"), this);
        layout->addWidget(m_content, 1, Qt::AlignTop);
        return;
    }
    // The map sorts the days by date whatever order the meetings come in. Within a day they keep
    // the store's order.
    std::map<QDate, QList<Meeting>> days;
    // Days are grouped by local date: a meeting at 23:30 UTC on 3 May is listed under 4 May where
    // local time is two hours ahead.
    for (const Meeting &meeting : m_calendar.upcoming())
        days[meeting.start.toLocalTime().date()].append(meeting);
    auto *rows = new QWidget;
    auto *list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(1);
    // Taken from the store's clock, as for the rows, so that labels and rows agree on which day it
    // is.
    const QDate today = m_calendar.now().toLocalTime().date();
    for (const auto &[date, meetings] : days) {
        QLabel *label = themedLabel(dayLabel(date, today), 11, QFont::Medium, Theme::secondary(), rows);
        label->setObjectName(QStringLiteral("dayLabel"));
        label->setContentsMargins(6, 6, 6, 0);
        list->addWidget(label);
        // Plain rows have no Join, so they are given an empty function to open links with.
        for (const Meeting &meeting : meetings)
            list->addWidget(new MeetingRow(meeting, m_calendar.now(), true, {}, rows));
    }
    list->addStretch(1);
    m_content = quietScrollArea(rows, this);
    layout->addWidget(m_content, 1);
}

// TodayCard connects to the store in its own constructor, before place is connected, so on a
// change it rebuilds first. place is also called once by hand, since the calendar may already be
// readable.
MeetingsView::MeetingsView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("meetingsView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPageSpacing);
    m_today = new TodayCard(&model.calendar(), opener(model), this);
    layout->addWidget(m_today);
    connect(&model.calendar(), &CalendarStore::changed, this, &MeetingsView::place);
    place();
}

// Acts only when the access and the presence of the card disagree, so repeated changed signals
// neither add a second card nor retire one twice. A card created during a signal misses that
// emission, but its constructor has already filled it.
void MeetingsView::place()
{
    const bool granted = m_model.calendar().access() == CalendarStore::Access::granted;
    if (granted && !m_upcoming) {
        m_upcoming = new UpcomingCard(m_model.calendar(), this);
        layout()->addWidget(m_upcoming);
    } else if (!granted && m_upcoming) {
        retire(m_upcoming);
        // Lets a later grant build a new card; the retired one must not be used again.
        m_upcoming = nullptr;
    }
}

// The header's date is left empty here, as rebuild sets it along with the content.
MeetingsMiniCard::MeetingsMiniCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("meetingsMiniCard"));
    CardBackground::apply(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(kCardSpacing);
    m_date = addHomeCardHeader(layout, QStringLiteral("Today"), QStringLiteral("miniDate"), this).subtitle;
    connect(&model.calendar(), &CalendarStore::changed, this, &MeetingsMiniCard::rebuild);
    rebuild();
}

// Chooses as TodayCard does between prompt, empty and list, but a day without meetings also names
// tomorrow's first one. The date is written anew each time from the store's clock.
void MeetingsMiniCard::rebuild()
{
    retire(m_content);
    const CalendarStore &calendar = m_model.calendar();
    m_date->setText(dayHeaderText(calendar.now()));
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    if (calendar.access() != CalendarStore::Access::granted) {
        m_content = connectPrompt(m_model.calendar(), QStringLiteral("See today's calls here and join with one click."),
                                  11.5, this);
    } else if (calendar.today().isEmpty()) {
        auto *box = new QWidget(this);
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(6, 0, 6, 0);
        lines->setSpacing(4);
        // This stretch and its twin below the lines keep them in the middle of the block.
        lines->addStretch(1);
        lines->addWidget(emptyLine(QStringLiteral("No meetings today"), QStringLiteral("noMeetings"), box), 0,
                         Qt::AlignHCenter);
        // Without a meeting tomorrow, "No meetings today" stands alone.
        if (const auto &first = calendar.tomorrowFirst()) {
            // One line in the block's width: a long title gives way after its last whole word.
            auto *tomorrow = new ElidedLabel(box);
            tomorrow->setObjectName(QStringLiteral("tomorrowLine"));
            tomorrow->setTextFont(Theme::font(11, QFont::Normal));
            tomorrow->setColor(Theme::tertiary());
            tomorrow->setAlignment(Qt::AlignCenter);
            tomorrow->setElidesAtWordEnd(true);
            // The time comes before the title, so that shortening the line cuts the title first:
            // "Tomorrow 9:30 · Design review" can lose "review" and still tell when.
            tomorrow->setText(QStringLiteral("Tomorrow ") + shortTimeText(first->start) + QStringLiteral(" \u00b7 ")
                              + first->title);
            lines->addWidget(tomorrow);
        }
        lines->addStretch(1);
        m_content = box;
    } else {
        m_content = meetingList(calendar.today(), calendar.now(), opener(m_model), this);
    }
    layout->addWidget(m_content, 1);
}

