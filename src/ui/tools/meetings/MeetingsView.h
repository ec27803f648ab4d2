#pragma once

#include <QWidget>

class AppModel;
class QLabel;
class QVBoxLayout;

// The Meetings tab's Today card: "Today", the date, the globe that adds a world clock, and the
// line of world clocks. Children: "todayCard", "todayDate", "addWorldClock", "worldClockRow".
class TodayCard final : public QWidget
{
    Q_OBJECT

public:
    explicit TodayCard(QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_date = nullptr;
};

// The page of the Meetings tab.
class MeetingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit MeetingsView(AppModel &model, QWidget *parent = nullptr);

    TodayCard *todayCard() const { return m_today; }

private:
    TodayCard *m_today = nullptr;
};
