#pragma once

#include "notch/HeaderLayout.h"
#include "ui/controls/ItemListLayout.h"

#include <QLayout>
#include <QList>

// The notch header's Qt layout: lays its widgets out with HeaderLayout, each in the role set
// on it with HeaderLayout::setRole (tabs by default). Hidden widgets take no part.
class HeaderRowLayout final : public ItemListLayout
{
    Q_OBJECT

public:
    explicit HeaderRowLayout(double gap = 0, QWidget *parent = nullptr);

    double gap() const { return m_layout.gap(); }
    void setGap(double gap);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<HeaderLayout::Child> children(QList<QLayoutItem *> &items) const;

    HeaderLayout m_layout;
};
