#pragma once

#include "ui/controls/DropPanel.h"

// The shelf of an editor's chips: at rest a dashed outline or a card, and while a chip from the
// editor's places is over it, outlined in the highlight colour.
class ShelfPanel final : public DropPanel
{
public:
    enum class Rest { dashedOutline, card };

    explicit ShelfPanel(Rest rest, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Rest m_rest;
};
