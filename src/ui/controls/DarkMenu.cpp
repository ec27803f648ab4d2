#include "ui/controls/DarkMenu.h"

#include <QMenu>

void styleDarkMenu(QMenu *menu)
{
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #1b1e28; color: rgba(255,255,255,0.92); border: 1px solid rgba(255,255,255,0.12);"
        " padding: 4px; } QMenu::item { padding: 4px 18px 4px 22px; border-radius: 4px; }"
        " QMenu::item:selected { background: rgba(255,255,255,0.12); }"
        " QMenu::item:disabled { color: rgba(255,255,255,0.28); }"
        " QMenu::separator { height: 1px; background: rgba(255,255,255,0.12); margin: 4px 6px; }"));
}
