/*
 * Fills the tab with one large MirrorScreen over the page's own camera, and can start that camera
 * on show.
 */
#include "ui/tools/mirror/MirrorPage.h"

#include "ui/tools/mirror/MirrorScreen.h"

#include <QVBoxLayout>

MirrorPage::MirrorPage(bool startsOnAppear, QWidget *parent)
    : QWidget(parent)
    , m_startsOnAppear(startsOnAppear)
{
    setObjectName(QStringLiteral("mirrorPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new MirrorScreen(m_camera, true, QStringLiteral("Click to turn the camera on"), this);
    layout->addWidget(m_screen);
}

void MirrorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // MirrorScreen stops the camera when hidden, so coming back to the page has to start it again.
    if (m_startsOnAppear)
        m_camera.start();
}

MirrorPage::~MirrorPage()
{
    // m_camera, a member, would otherwise be destroyed before QWidget deletes its children.
    delete m_screen;
}
