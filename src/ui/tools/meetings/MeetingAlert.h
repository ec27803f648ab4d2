#pragma once

#include "platform/Clock.h"
#include "platform/WindowFocus.h"
#include "tools/meetings/Meeting.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class CoverWindow;
class QLabel;
class QPushButton;

// The card the alert shows on each screen: status (every second), title, time line, Join and
// Dismiss ("OK" without a link), and the keyboard hint. Return is the default button.
// Children: "alertStatus", "alertTitle", "alertTimeLine", "alertJoin", "alertDismiss", "alertHint".
class MeetingAlertScreen final : public QWidget
{
    Q_OBJECT

public:
    MeetingAlertScreen(const Meeting &meeting, std::function<void(const QUrl &)> join, std::function<void()> dismiss,
                       QWidget *parent = nullptr);

    QString statusText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();
    void scheduleTick();
    void fitTitle();

    Meeting m_meeting;
    std::function<void(const QUrl &)> m_join;
    std::function<void()> m_dismiss;
    QLabel *m_status = nullptr;
    QLabel *m_title = nullptr;
    ScheduledWork m_tick;
};

// Covers every screen when one of today's meetings is about to start, once per meeting and
// run. It re-evaluates when the calendar or the features change (posted, never inside the
// change), closes itself five minutes after the start (at least a minute after opening) and
// gives the focus back to the window that had it, except after Join.
class MeetingAlert final : public QObject
{
    Q_OBJECT

public:
    static constexpr int fadeInMs = 450;
    static constexpr int fadeOutMs = 350;
    static constexpr int orderOutMs = 400;

    explicit MeetingAlert(AppModel &model, std::unique_ptr<WindowFocus> focus = {}, QObject *parent = nullptr);
    ~MeetingAlert() override;

    QList<CoverWindow *> windows() const;
    const QSet<QString> &shown() const { return m_shown; }
    std::optional<quint64> previousWindow() const { return m_previousWindow; }

    void show(const Meeting &meeting);
    void close();
    void join(const QUrl &url);
    void showNext();

private:
    void evaluate();
    void queueEvaluation();
    void takeKeys();

    AppModel &m_model;
    std::unique_ptr<WindowFocus> m_focus;
    QList<QPointer<CoverWindow>> m_windows;
    QSet<QString> m_shown;
    std::optional<quint64> m_previousWindow;
    ScheduledWork m_closeTimer;
    bool m_queued = false;
};
