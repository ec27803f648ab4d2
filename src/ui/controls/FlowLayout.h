#pragma once

#include "ui/controls/ItemListLayout.h"

// Lays its items out left to right at their ideal sizes and starts a new row when the next
// one would not fit; `spacing` apart across and down. Items sit at the top of their row.
class FlowLayout final : public ItemListLayout
{
public:
    explicit FlowLayout(qreal spacing, QWidget *parent = nullptr);

    qreal flowSpacing() const { return m_spacing; }

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> itemSizes() const;

    qreal m_spacing;
};
