#pragma once

#include <QWidget>

class FrameTicker;

// A thin ring with a faint inner glow that grows for four seconds and shrinks for six, with
// "Breathe in" and "Breathe out" fading in and out below it in step. Animates only while shown.
class BreathRing final : public QWidget
{
    Q_OBJECT

public:
    explicit BreathRing(QWidget *parent = nullptr);

    FrameTicker &ticker() const { return *m_ticker; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FrameTicker *m_ticker;
};
