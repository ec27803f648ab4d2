#pragma once

#include "ui/controls/HoverRow.h"
#include "ui/tools/quickactions/TileStyle.h"

// The dashed Add tile: "plus" over "Add"; a click opens the add menu.
class AddActionTile final : public HoverRow
{
    Q_OBJECT

public:
    AddActionTile(TileStyle style, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TileMetrics m_metrics;
};
