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

    // The width of the start-time column, measured once so every row's title lines up.
    static int timeColumnWidth();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Meeting m_meeting;
    bool m_isNow = false;
    bool m_isPast = false;
    JoinButton *m_join = nullptr;
};
