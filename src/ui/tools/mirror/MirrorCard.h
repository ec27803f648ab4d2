#pragma once

#include "tools/mirror/MirrorCamera.h"

#include <QWidget>

class MirrorScreen;

// The mirror's Home block: off until clicked.
class MirrorCard final : public QWidget
{
    Q_OBJECT

public:
    explicit MirrorCard(QWidget *parent = nullptr);
    // The screen goes before the camera it draws.
    ~MirrorCard() override;

    MirrorCamera &camera() { return m_camera; }
    MirrorScreen *screen() const { return m_screen; }

private:
    MirrorCamera m_camera;
    MirrorScreen *m_screen;
};
