#pragma once

#include "tools/mirror/MirrorCamera.h"

#include <QTimer>
#include <QWidget>

class QLabel;

// The mirror itself, shared by the Home card and the Mirror page: a message while off or
// refused, a spinner while starting, the mirrored picture while on. A click turns the camera on
// or off; going off screen turns it off.
class MirrorScreen final : public QWidget
{
    Q_OBJECT

public:
    MirrorScreen(MirrorCamera &camera, bool large, const QString &offDetail, QWidget *parent = nullptr);

    MirrorCamera &camera() { return m_camera; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void showMessage(const QString &symbol, const QString &title, const QString &detail);

    MirrorCamera &m_camera;
    bool m_large;
    QString m_offDetail;
    QWidget *m_symbolView = nullptr;
    QWidget *m_message = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QWidget *m_preview = nullptr;
    QTimer m_spin;
    int m_spinStep = 0;
};
