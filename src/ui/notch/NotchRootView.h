#pragma once

#include "notch/ShellLayout.h"
#include "ui/ambient/LayerAnimationView.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "ui/notch/TabPageFactory.h"

class AppModel;
class EdgeRootView;
class ExpandedNotchView;
class LayerAnimationView;
class LiveActivityView;
class NoticeBubble;
class QVariantAnimation;
class SystemIslandExtras;

// Everything the notch panel shows. At the top of the screen: the notch-shaped body, small and
// black while closed, large with the open notch inside while open, moving between the two with
// the notch spring; at a screen edge the edge view takes the whole panel instead. It never
// sizes the panel. Children: "expandedNotch" (while open), "edgeRoot" (at an edge).
class NotchRootView final : public QWidget
{
    Q_OBJECT

public:
    NotchRootView(AppModel &model, TabPageFactory pages, QWidget *parent = nullptr);

    // The body now (it may be on its way) and where it is going.
    const NotchBody &body() const { return m_now; }
    const NotchBody &targetBody() const { return m_to; }
    ExpandedNotchView *expanded() const;
    EdgeRootView *edgeView() const { return m_edge; }
    // While closed: what runs (round the notch, or beside a system island), the glow round the
    // outline and the notice under it.
    LiveActivityView *activity() const { return m_activity; }
    SystemIslandExtras *islandExtras() const { return m_islandExtras; }
    LayerAnimationView *glow() const { return m_glow; }
    NoticeBubble *bubble() const { return m_bubble; }

    // Reads the model again; what changed moves with the spring.
    void refresh();

    // Where the view draws now (the body, or the edge view's pill and bubble); never empty, so
    // a window cut to it keeps a point even when the body has no height.
    QRegion drawnRegion() const;

Q_SIGNALS:
    void drawnRegionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(double progress);
    void refreshContent(bool atEdge);
    void refreshClosed(bool atEdge);
    void placeClosed();
    void clipContent();

    AppModel &m_model;
    TabPageFactory m_pages;
    QVariantAnimation *m_spring;
    NotchBody m_from;
    NotchBody m_to;
    NotchBody m_now;
    bool m_placed = false;
    QPointer<ExpandedNotchView> m_expanded;
    EdgeRootView *m_edge = nullptr;
    LiveActivityView *m_activity = nullptr;
    SystemIslandExtras *m_islandExtras = nullptr;
    QPointer<LayerAnimationView> m_glow;
    QString m_glowKey;
    NoticeBubble *m_bubble = nullptr;
    bool m_composited = true;
    class ClosedNotchOrb *m_orb = nullptr;
};
