#pragma once

#include <QWidget>

#include <functional>

class AppModel;
class CalendarStore;
class ElidedLabel;
class QLabel;
class QUrl;
class QVBoxLayout;

// Adds a calendar file or folder to the settings suite's "calendarFiles" and reads it.
void connectCalendar(CalendarStore &calendar, const QString &path);
// Offers a calendar file or a folder of them at `parent` and connects the one picked; nothing
// when the person cancels.
void pickCalendar(CalendarStore &calendar, QWidget *parent);

// The Meetings tab's Today card: "Today", the date, the globe that adds a world clock, the line
// of world clocks, then today's meetings, "No meetings today" or the prompt to connect a
// calendar. Children: "todayCard", "todayDate", "addWorldClock", "worldClockRow",
// "connectCalendar", "noMeetings", "meetingRow"s.
class TodayCard final : public QWidget
{
    Q_OBJECT

public:
    // Without a calendar the card shows its header and the clocks alone.
    explicit TodayCard(CalendarStore *calendar = nullptr, std::function<void(const QUrl &)> open = {},
                       QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    CalendarStore *m_calendar = nullptr;
    std::function<void(const QUrl &)> m_open;
    QVBoxLayout *m_layout = nullptr;
    QVBoxLayout *m_body = nullptr;
    ElidedLabel *m_date = nullptr;
    QWidget *m_content = nullptr;
};

// The next 30 days' meetings, grouped under day labels. Children: "upcomingCard", "noUpcoming".
class UpcomingCard final : public QWidget
{
    Q_OBJECT

public:
    explicit UpcomingCard(CalendarStore &calendar, QWidget *parent = nullptr);

private:
    void rebuild();

    CalendarStore &m_calendar;
    QWidget *m_content = nullptr;
};

// The page of the Meetings tab: the Today card and, once a calendar reads, the Upcoming card.
class MeetingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit MeetingsView(AppModel &model, QWidget *parent = nullptr);

    TodayCard *todayCard() const { return m_today; }

private:
    void place();

    AppModel &m_model;
    TodayCard *m_today = nullptr;
    UpcomingCard *m_upcoming = nullptr;
};

// The Home page's meetings block: today's meetings in a smaller card, without clocks.
// Children: "meetingsMiniCard", "miniDate", "connectCalendar", "noMeetings", "tomorrowLine".
class MeetingsMiniCard final : public QWidget
{
    Q_OBJECT

public:
    explicit MeetingsMiniCard(AppModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {260, 200}; }

private:
    void rebuild();

    AppModel &m_model;
    ElidedLabel *m_date = nullptr;
    QWidget *m_content = nullptr;
};

// "Tomorrow" for a date that falls tomorrow, else the abbreviated weekday, day and month.
QString dayLabel(const QDate &date, const QDate &today);
