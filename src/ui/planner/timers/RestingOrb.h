#pragma once

#include <QWidget>

class SpaceSphere;

// The orb at rest, without halo and without a level, as the break screen and the break card
// show it, in the square it is given: the moving orb where OpenGL draws, else the app's own
// still orb. Takes no clicks.
class RestingOrb final : public QWidget
{
    Q_OBJECT

public:
    explicit RestingOrb(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SpaceSphere *m_sphere = nullptr;
};
