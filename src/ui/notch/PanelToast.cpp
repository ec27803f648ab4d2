/*
 * Keeps at most one bubble on the host in step with the model's toast, replacing it on each change
 * and placing it again when the host resizes.
 */
#include "ui/notch/PanelToast.h"

#include "app/AppModel.h"
#include "app/Notices.h"
#include "ui/ambient/NoticeBubble.h"

#include <QEvent>

#include <cmath>

PanelToast::PanelToast(AppModel &model, QWidget *host)
    : QObject(host)
    , m_model(model)
    , m_host(host)
{
    host->installEventFilter(this);
    connect(&model.notices(), &Notices::toastChanged, this, &PanelToast::refresh);
    refresh();
}

bool PanelToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void PanelToast::refresh()
{
    const std::optional<Notice> &toast = m_model.notices().toast();
    // Leaves a bubble with the same notice alone, so a repeated signal neither recreates it nor
    // reports it shown again.
    if (toast && m_bubble && m_bubble->notice() == *toast)
        return;
    // Measured before the old bubble goes, so the signal is sent only when the height really
    // changes, say from 0 to 30 + 2 * 12 = 54.
    const int before = reservedHeight();
    delete m_bubble;
    m_bubble = nullptr;
    if (!toast) {
        if (before != 0)
            Q_EMIT reservedHeightChanged();
        return;
    }
    m_bubble = new NoticeBubble(*toast, m_host);
    m_bubble->setObjectName(QStringLiteral("panelToast"));
    place();
    m_bubble->show();
    m_bubble->raise();
    m_model.notices().noticeShown(*toast);
    if (reservedHeight() != before)
        Q_EMIT reservedHeightChanged();
}

int PanelToast::reservedHeight() const
{
    return m_bubble ? m_bubble->sizeHint().height() + 2 * bottomInset : 0;
}

void PanelToast::place()
{
    if (!m_bubble)
        return;
    const QSize size = m_bubble->sizeHint();
    m_bubble->setGeometry(int(std::lround((m_host->width() - size.width()) / 2.0)),
                          m_host->height() - bottomInset - size.height(), size.width(), size.height());
}
