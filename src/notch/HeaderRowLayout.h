#pragma once

#include "notch/HeaderLayout.h"

#include <QLayout>
#include <QList>

// The notch header's Qt layout: lays its widgets out with HeaderLayout, each in the role set
// on it with HeaderLayout::setRole (tabs by default). Hidden widgets take no part.
class HeaderRowLayout final : public QLayout
{
    Q_OBJECT

public:
    explicit HeaderRowLayout(double gap = 0, QWidget *parent = nullptr);
    ~HeaderRowLayout() override;

    double gap() const { return m_layout.gap(); }
    void setGap(double gap);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<HeaderLayout::Child> children(QList<QLayoutItem *> &items) const;

    HeaderLayout m_layout;
    QList<QLayoutItem *> m_items;
};
