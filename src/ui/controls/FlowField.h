#pragma once

#include "ui/controls/FrameTicker.h"

// Four large soft glows drifting slowly over black: the moving background behind the AI
// connection's announcement, the features banner and the meeting alert. Animates only while
// shown.
class FlowField final : public AnimatedView
{
    Q_OBJECT

public:
    explicit FlowField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
