#pragma once

#include <QDateTime>
#include <QLabel>
#include <QTimer>

// A running elapsed time since a moment: "4:07", and from an hour on "1:02:03"; it counts up
// each second while shown.
class Elapsed final : public QLabel
{
    Q_OBJECT

public:
    explicit Elapsed(const QDateTime &since, QWidget *parent = nullptr);

    void tick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QDateTime m_since;
    QTimer m_timer;
};
