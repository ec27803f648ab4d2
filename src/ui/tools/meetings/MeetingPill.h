#pragma once

#include "ui/controls/ShapedButton.h"

class AppModel;
class JoinButton;

// The header's capsule while a meeting is live: its countdown ("5m", "now") and Join when it has
// a link, else the calendar symbol. A click opens the Meetings tab. Hidden otherwise.
// Children: "joinButton".
class MeetingPill final : public ShapedButton
{
    Q_OBJECT

public:
    explicit MeetingPill(AppModel &model, QWidget *parent = nullptr);

    QString countdown() const { return m_countdown; }
    JoinButton *joinButton() const { return m_join; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    AppModel &m_model;
    QString m_countdown;
    JoinButton *m_join = nullptr;
};
