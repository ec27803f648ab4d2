#pragma once

#include <QtGlobal>

// The two looks of a quick-action tile: small in the Home block's grid, a card in the tab's strip.
enum class TileStyle { small, card };

struct TileMetrics
{
    qreal radius;
    int spacing;
    int icon;
    qreal titleSize;
    qreal badgeSize;
    qreal badgeOffset;
    int editCircle;
    qreal editSymbol;
    int editInset;
    qreal plusSize;

    static TileMetrics of(TileStyle style)
    {
        if (style == TileStyle::small)
            return {14, 4, 24, 10, 14, 10, 16, 8, 4, 13};
        return {20, 10, 52, 12.5, 20, 22, 24, 10, 8, 20};
    }
};

inline constexpr int smallTileHeight = 66;
