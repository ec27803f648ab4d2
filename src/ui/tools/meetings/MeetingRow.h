#pragma once

#include "tools/meetings/Meeting.h"
#include "ui/controls/ShapedButton.h"

#include <QWidget>

#include <functional>

class QDateTime;

// The blue "Join" capsule; a click opens the meeting link. Help: "Join " and the link's host.
class JoinButton final : public ShapedButton
{
    Q_OBJECT

public:
    JoinButton(const QUrl &url, std::function<void(const QUrl &)> open, QWidget *parent = nullptr);

    const QUrl &url() const { return m_url; }
    QSize sizeHint() const override;
    // Sits at its size, centred vertically, `inset` from its parent's trailing edge.
    void placeAtTrailingEdge(int inset);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
};

// How a row shares out its width right of the colour bar: the start-time column, the title and
// the trailing Join or "now". The title keeps at least `titleShare` of it, about what the
// design's own fonts leave it in a Home block. Where the locale's widest time ("11:58 PM") is
// too wide for that, its day period is set under the clock ("11:58" over "PM") rather than
// beside it, and only where that is still too wide is the time drawn smaller (down to
// `minTimeSize`): the title is not cut to a few letters. The column is the same for every row
// of one width, so titles line up.
struct MeetingRowLayout
{
    qreal timeColumn = 0;
    qreal timeSize = 0;
    // The day period under the clock, at `periodSize`.
    bool stacked = false;
    qreal periodSize = 0;
    // The title's width with a Join button at the end.
    qreal title = 0;

    static constexpr qreal titleShare = 0.42;
    static constexpr qreal minTimeSize = 9;
};

// A time as the locale writes it, split into its clock and its day period ("PM"; empty where
// the locale writes none).
struct ClockAndPeriod
{
    QString clock;
    QString period;
};
ClockAndPeriod splitDayPeriod(const QString &time);

MeetingRowLayout meetingRowLayout(qreal rowWidth, const QString &widestTime);

// One meeting in a list: colour bar, start time, title and, trailing, Join while it has a link
// and hasn't ended, else "now" while it runs. Children: "joinButton".
class MeetingRow final : public QWidget
{
    Q_OBJECT

public:
    // The row rule: now, past and the link follow `now`; upcoming rows pass `plain` (no Join, no "now").
    MeetingRow(const Meeting &meeting, const QDateTime &now, bool plain, std::function<void(const QUrl &)> open,
               QWidget *parent = nullptr);

    const Meeting &meeting() const { return m_meeting; }
    bool isNow() const { return m_isNow; }
    bool isPast() const { return m_isPast; }
    JoinButton *joinButton() const { return m_join; }

    QSize sizeHint() const override;

    // The width of the start-time column at its full size, measured once so every row's title
    // lines up; the time as the locale writes its widest one.
    static int timeColumnWidth();
    static QString widestTime();
    // The title as drawn now (elided to its width).
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal titleWidth(const MeetingRowLayout &layout) const;
    qreal trailingWidth() const;

    Meeting m_meeting;
    bool m_isNow = false;
    bool m_isPast = false;
    JoinButton *m_join = nullptr;
};
