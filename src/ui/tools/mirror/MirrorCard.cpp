/*
 * Fills a Home block with one small MirrorScreen that works the card's own camera.
 */
#include "ui/tools/mirror/MirrorCard.h"

#include "ui/tools/mirror/MirrorScreen.h"

#include <QVBoxLayout>

MirrorCard::MirrorCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mirrorCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new MirrorScreen(m_camera, false, QStringLiteral("Click to check how you look"), this);
    layout->addWidget(m_screen);
}

MirrorCard::~MirrorCard()
{
    // Left to QWidget, the child would be deleted only after the member m_camera, to which it
    // holds a reference.
    delete m_screen;
}
