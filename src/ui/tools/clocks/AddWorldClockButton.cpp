/*
 * Offers the cities that can still be added and writes the chosen one to the stored clock list.
 * The button holds no list of its own: reload(), the menu and its actions read the stored clocks
 * anew. A change signal from the setting brings the enabled state and the tooltip up to date.
 */
#include "ui/tools/clocks/AddWorldClockButton.h"

#include "look/Theme.h"
#include "tools/clocks/WorldClocks.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ViewAnchor.h"

#include <QMenu>
#include <QPainter>

#include <memory>

namespace {

constexpr qreal kGlobeSize = 11;

} // namespace

AddWorldClockButton::AddWorldClockButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("addWorldClock"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Add a city's clock"));
    connect(this, &QAbstractButton::clicked, this, &AddWorldClockButton::openMenu);
    connect(&WorldClockSetting::instance(), &WorldClockSetting::changed, this, &AddWorldClockButton::reload);
    reload();
}

void AddWorldClockButton::reload()
{
    const bool roomLeft = WorldClocks::stored().size() < WorldClocks::maximumCount;
    setEnabled(roomLeft);
    setToolTip(roomLeft ? QStringLiteral("Add a city's clock") : QStringLiteral("Three cities at most"));
    update();
}

QList<MenuEntry> AddWorldClockButton::menuEntries() const
{
    QList<MenuEntry> entries;
    for (const WorldClock &city : WorldClocks::addable(WorldClocks::stored())) {
        // The city is captured by copy, since the action runs after the loop has ended.
        entries.append(MenuEntry::action(city.name, [city] {
            // Read again: another view may have written the setting while the menu was open.
            QList<WorldClock> clocks = WorldClocks::stored();
            clocks.append(city);
            WorldClocks::store(clocks);
        }));
    }
    return entries;
}

void AddWorldClockButton::openMenu()
{
    // The count is checked once more before the menu is built, so a full list opens nothing.
    reload();
    if (!isEnabled())
        return;
    std::unique_ptr<QMenu> menu(buildMenu(menuEntries()));
    // exec() returns once the menu has closed, and only then does the unique_ptr delete it.
    menu->exec(mapToGlobal(QPoint(0, height())));
}

void AddWorldClockButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled globe is drawn like any disabled control: faded.
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    drawHomeSymbol(painter, QRectF(rect()), QStringLiteral("globe"), kGlobeSize, Theme::secondary());
}
