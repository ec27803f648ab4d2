#pragma once

#include <QWidget>

// The orb at rest, without halo and without a level, as the break screen and the break card
// show it: the app's own orb drawn in the square it is given. Takes no clicks.
class RestingOrb final : public QWidget
{
    Q_OBJECT

public:
    explicit RestingOrb(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
