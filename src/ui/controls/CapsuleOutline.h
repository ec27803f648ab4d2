#pragma once

#include <QWidget>

// A container drawn as a capsule stroked inside its edge with the rim gradient, `lineWidth`
// wide (search fields, pills).
class CapsuleOutline final : public QWidget
{
    Q_OBJECT

public:
    explicit CapsuleOutline(qreal lineWidth, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_lineWidth;
};
