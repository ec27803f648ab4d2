#pragma once

#include <QWidget>

class TeamRoom;

// The room's activity under the team header: a spinner per working kind (a raised hand while an
// approval waits) and the status line; invisible but keeping its place while the room rests.
class TeamActivityPill final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamActivityPill(TeamRoom &room, QWidget *parent = nullptr);

    void refresh();
    bool showsStatus() const { return m_status.has_value(); }
    bool approvalPending() const { return m_approval; }
    QString statusText() const { return m_status.value_or(QString()); }
    // "Name: what it does" for each working member.
    QString workingHelp() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TeamRoom &m_room;
    std::optional<QString> m_status;
    bool m_approval = false;
    QList<QWidget *> m_spinners;
    class QHBoxLayout *m_layout;
    class QLabel *m_hand;
    class QLabel *m_text;
};
