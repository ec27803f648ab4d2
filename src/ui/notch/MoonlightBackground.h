#pragma once

#include <QWidget>

// The moonlight backdrop of the large windows, stretched edge to edge behind their content.
class MoonlightBackground final : public QWidget
{
    Q_OBJECT

public:
    explicit MoonlightBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
