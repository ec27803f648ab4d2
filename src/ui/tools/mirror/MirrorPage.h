#pragma once

#include "tools/mirror/MirrorCamera.h"

#include <QWidget>

class MirrorScreen;

// The Mirror tab's page. With `startsOnAppear` (the person picked the tab) the camera starts
// each time the page is shown.
class MirrorPage final : public QWidget
{
    Q_OBJECT

public:
    explicit MirrorPage(bool startsOnAppear, QWidget *parent = nullptr);
    // The screen goes before the camera it draws.
    ~MirrorPage() override;

    MirrorCamera &camera() { return m_camera; }
    MirrorScreen *screen() const { return m_screen; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_startsOnAppear;
    MirrorCamera m_camera;
    MirrorScreen *m_screen;
};
