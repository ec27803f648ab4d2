#pragma once

#include "vocabulary/Feature.h"

#include <QAbstractButton>

class AppModel;

// Adds a feature to the notch or takes it away: "Add" while off; "Added", and "Remove" in red
// under the pointer, while on. Follows the model's features.
class AddButton final : public QAbstractButton
{
    Q_OBJECT

public:
    AddButton(AppModel &model, Feature feature, QWidget *parent = nullptr);

    bool isOn() const;
    bool isHovering() const { return m_hovering; }
    // "Add", "Added" or "Remove", as drawn now.
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void refresh();

    AppModel &m_model;
    Feature m_feature;
    bool m_hovering = false;
};
