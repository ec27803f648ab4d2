#pragma once

#include <QWidget>

class FrameTicker;

// Four large soft glows drifting slowly over black: the moving background behind the AI
// connection's announcement, the features banner and the meeting alert. Animates only while
// shown.
class FlowField final : public QWidget
{
    Q_OBJECT

public:
    explicit FlowField(QWidget *parent = nullptr);

    FrameTicker &ticker() const { return *m_ticker; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FrameTicker *m_ticker;
};
