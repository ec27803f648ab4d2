#pragma once

#include <QAbstractButton>

// The round send button on the blue of the person's bubbles, grey while nothing can be sent;
// the Assistant's turns into a stop button while a reply runs.
class SendButton final : public QAbstractButton
{
public:
    explicit SendButton(QWidget *parent, int side = 24, qreal arrowSize = 12);

    bool stop = false;
    bool canSend = false;

protected:
    void changeEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *) override;

private:
    int m_side;
    qreal m_arrowSize;
};
