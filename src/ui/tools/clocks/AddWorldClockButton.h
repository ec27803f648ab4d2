#pragma once

#include "notch/MenuEntry.h"

#include <QAbstractButton>

// The globe at the end of the Today card's header: its menu adds a city's clock. It is disabled
// while three or more clocks are set, and follows the setting whichever view writes it.
class AddWorldClockButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AddWorldClockButton(QWidget *parent = nullptr);

    // One action per city not yet shown, in the table's order.
    QList<MenuEntry> menuEntries() const;

    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();
    void openMenu();
};
