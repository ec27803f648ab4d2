#pragma once

#include <QAbstractButton>

// Play or pause in black on a white circle.
class PlayPauseButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PlayPauseButton(qreal diameter, qreal symbolSize, QWidget *parent = nullptr);

    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_diameter;
    qreal m_symbolSize;
    bool m_playing = false;
};
