#pragma once

#include "notch/ShellLayout.h"
#include "ui/ambient/OrbitGlow.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "ui/notch/TabPageFactory.h"

class AppModel;
class ClosedNotchOrb;
class EdgeHandleMarks;
class EdgeGlass;
class EdgeNotice;
class EdgePanel;
class QVariantAnimation;

// The whole panel window when the notch stands at a screen edge: a glass pill against the edge,
// the closed handle (tucked into the edge when nothing shows) that grows with the notch spring
// into the open panel, and the notice bubble beside the closed handle.
// Children: "edgeGlass", "edgePanel" (while open), "edgeNotice".
class EdgeRootView final : public QWidget
{
    Q_OBJECT

public:
    EdgeRootView(AppModel &model, TabPageFactory pages, QWidget *parent = nullptr);

    // The pill now (it may be on its way) and where it goes, in this view's coordinates.
    QRectF pillRect() const { return m_now; }
    QRectF targetPillRect() const { return m_to; }
    bool isTucked() const { return m_tucked; }
    EdgePanel *panel() const;
    EdgeNotice *notice() const { return m_notice; }
    EdgeGlass *glass() const { return m_glass; }
    // While closed: the marks in the handle and the glow round it.
    EdgeHandleMarks *marks() const { return m_marks; }
    OrbitGlow *glow() const { return m_glow; }
    // The Assistant's orb floating above the closed handle while it works.
    ClosedNotchOrb *orb() const { return m_orb; }

    // Reads the model again and moves towards what it says.
    void refresh();

    // Where the view draws now: the pill, the notice bubble and the orb.
    QRegion drawnRegion() const;

Q_SIGNALS:
    void drawnRegionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(double progress);
    void placeChildren();
    void refreshPanel(bool expanded, PanelEdge edge);
    void refreshMarks(bool closed);

    AppModel &m_model;
    TabPageFactory m_pages;
    EdgeGlass *m_glass;
    EdgeNotice *m_notice;
    QPointer<EdgePanel> m_panel;
    EdgeHandleMarks *m_marks = nullptr;
    ClosedNotchOrb *m_orb;
    QPointer<OrbitGlow> m_glow;
    QString m_glowKey;
    bool m_composited = true;
    QVariantAnimation *m_spring;
    QRectF m_from;
    QRectF m_to;
    QRectF m_now;
    qreal m_radiusFrom = 18;
    qreal m_radiusTo = 18;
    qreal m_radiusNow = 18;
    bool m_tucked = false;
    bool m_placed = false;
};
