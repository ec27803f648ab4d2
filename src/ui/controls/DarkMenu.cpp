/*
 * Gives menus a dark look in two layers: a style sheet draws the box, the selection and the
 * separators, and the palette carries the words' colour. The destructive mark is a dynamic
 * property on the action, which DarkMenu reads as it fills each item's style option. A plain QMenu
 * given to styleDarkMenu gets the dark look but not the red.
 */
#include "ui/controls/DarkMenu.h"

#include "look/Theme.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace {

constexpr char kDestructive[] = "ombrelDestructive";

} // namespace

void styleDarkMenu(QMenu *menu)
{
    // The words' colour comes from the palette, not the sheet, so that one item may take its own.
    QPalette palette = menu->palette();
    const QColor words = QColor::fromRgbF(1, 1, 1, 0.92f);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, words);
    palette.setColor(QPalette::HighlightedText, words);
    menu->setPalette(palette);
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #1b1e28; border: 1px solid rgba(255,255,255,0.12);"
        " padding: 4px; } QMenu::item { padding: 4px 18px 4px 22px; border-radius: 4px; }"
        " QMenu::item:selected { background: rgba(255,255,255,0.12); }"
        " QMenu::item:disabled { color: rgba(255,255,255,0.28); }"
        " QMenu::separator { height: 1px; background: rgba(255,255,255,0.12); margin: 4px 6px; }"));
}

DarkMenu::DarkMenu(QWidget *parent)
    : QMenu(parent)
{
    styleDarkMenu(this);
}

DarkMenu::DarkMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
    styleDarkMenu(this);
}

void DarkMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    // The base call fills the option, palette included, so the red must be set after it.
    QMenu::initStyleOption(option, action);
    if (!isDestructive(action) || !action->isEnabled())
        return;
    // HighlightedText is among the roles so that the item stays red while selected.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        option->palette.setColor(role, Theme::red());
}

void markDestructive(QAction *action)
{
    if (action)
        action->setProperty(kDestructive, true);
}

bool isDestructive(const QAction *action)
{
    // An unmarked action returns an invalid QVariant, which reads as false.
    return action && action->property(kDestructive).toBool();
}
