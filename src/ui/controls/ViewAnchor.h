#pragma once

#include "notch/MenuEntry.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;

// A menu built from entries, in the dark look of the panel: items are enabled exactly as the
// entries say, a checked action shows a check mark, and choosing an action runs its handler
// once. The caller owns the menu.
QMenu *buildMenu(const QList<MenuEntry> &entries, QWidget *parent = nullptr);

// Remembers the widget a control's menus pop up at. It holds the widget weakly: once the
// widget is gone the anchor is empty again and shows nothing.
class ViewAnchor final
{
public:
    QWidget *view() const { return m_view.data(); }
    void setView(QWidget *view) { m_view = view; }

    // Where a menu opens: over the view, its top-left corner 4 px above the view's; or 4 px
    // below the view, leaving the control that opened it in sight.
    enum class MenuPlace { overView, belowView };

    // Pops up a menu of `entries` where `place` says, and returns when the menu closes (after a
    // chosen handler has run). Does nothing while the anchor has no view or its view is not on
    // screen.
    void showMenu(const QList<MenuEntry> &entries, MenuPlace place = MenuPlace::overView) const;

    // Where showMenu puts the menu's top-left corner, in global coordinates.
    static QPoint menuPosition(const QWidget *view, MenuPlace place = MenuPlace::overView);

private:
    QPointer<QWidget> m_view;
};

// An empty, invisible widget to place behind a control; it fills the anchor with itself
// whenever it is shown or moved.
class ViewAnchorView final : public QWidget
{
    Q_OBJECT

public:
    explicit ViewAnchorView(std::shared_ptr<ViewAnchor> anchor, QWidget *parent = nullptr);

    const std::shared_ptr<ViewAnchor> &anchor() const { return m_anchor; }

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<ViewAnchor> m_anchor;
};
