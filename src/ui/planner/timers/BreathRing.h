#pragma once

#include "ui/controls/FrameTicker.h"

// A thin ring with a faint inner glow that grows for four seconds and shrinks for six, with
// "Breathe in" and "Breathe out" fading in and out below it in step. Animates only while shown.
class BreathRing final : public AnimatedView
{
    Q_OBJECT

public:
    explicit BreathRing(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
