/*
 * Turns a list of entries into a menu and pops it up at a remembered widget. A ViewAnchorView
 * writes itself into the shared anchor when it is built, shown, moved or resized, and showMenu
 * later reads that widget to place the menu. If several views share one anchor, the last to do any
 * of these wins.
 */
#include "ui/controls/ViewAnchor.h"

#include "ui/controls/DarkMenu.h"

#include <QAction>
#include <QMenu>

#include <memory>

// Submenus are built by the same function with this menu as their parent, so deleting the
// outermost menu frees the whole tree.
QMenu *buildMenu(const QList<MenuEntry> &entries, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    styleDarkMenu(menu);
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::action: {
            QAction *action = menu->addAction(entry.title);
            // setChecked has no effect on an action that is not checkable, so this comes first. An
            // unchecked entry stays a plain item.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            action->setEnabled(entry.enabled);
            if (entry.handler) {
                // The lambda holds its own copy of the handler, so the menu does not depend on the
                // entries living on.
                QObject::connect(action, &QAction::triggered, action,
                                 [handler = entry.handler] { handler(); });
            }
            break;
        }
        case MenuEntry::Kind::submenu: {
            QMenu *sub = buildMenu(entry.entries, menu);
            sub->setTitle(entry.title);
            menu->addMenu(sub);
            break;
        }
        case MenuEntry::Kind::header:
            menu->addAction(entry.title)->setEnabled(false);
            break;
        case MenuEntry::Kind::separator:
            menu->addSeparator();
            break;
        }
    }
    return menu;
}

QPoint ViewAnchor::menuPosition(const QWidget *view, MenuPlace place)
{
    // For a view 26 high with its top at y 100, belowView gives 130 and overView gives 96.
    if (place == MenuPlace::belowView)
        return view->mapToGlobal(QPoint(0, view->height() + 4));
    return view->mapToGlobal(QPoint(0, 0)) - QPoint(0, 4);
}

void ViewAnchor::showMenu(const QList<MenuEntry> &entries, MenuPlace place) const
{
    QWidget *view = m_view.data();
    if (!view || !view->isVisible())
        return;
    // exec blocks until the menu closes, so the menu is still alive while a handler runs and is
    // deleted on return.
    std::unique_ptr<QMenu> menu(buildMenu(entries));
    menu->exec(menuPosition(view, place));
}

ViewAnchorView::ViewAnchorView(std::shared_ptr<ViewAnchor> anchor, QWidget *parent)
    : QWidget(parent)
    , m_anchor(std::move(anchor))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (m_anchor)
        m_anchor->setView(this);
}

void ViewAnchorView::showEvent(QShowEvent *event)
{
    if (m_anchor)
        m_anchor->setView(this);
    QWidget::showEvent(event);
}

void ViewAnchorView::moveEvent(QMoveEvent *event)
{
    if (m_anchor)
        m_anchor->setView(this);
    QWidget::moveEvent(event);
}

void ViewAnchorView::resizeEvent(QResizeEvent *event)
{
    if (m_anchor)
        m_anchor->setView(this);
    QWidget::resizeEvent(event);
}
