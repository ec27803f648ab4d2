#pragma once

#include "vocabulary/Feature.h"

#include <QWidget>

class AddButton;
class AppModel;

// A feature's card on a shelf: its art over the title, subtitle and Add button; the bright edge
// while the feature is on.
class StoreCard final : public QWidget
{
    Q_OBJECT

public:
    StoreCard(AppModel &model, Feature feature, QWidget *parent = nullptr);

    Feature feature() const { return m_feature; }
    AddButton *addButton() const { return m_add; }
    bool showsBrightEdge() const;

    static constexpr int width = 300;
    static constexpr int artHeight = 150;
    static constexpr int infoHeight = 76;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    Feature m_feature;
    AddButton *m_add;
};
