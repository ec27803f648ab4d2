#pragma once

#include "look/Theme.h"

#include <QObject>

class QWidget;

// The card look behind a widget: a continuous rounded rectangle of radius 14 with the rim
// stroked inside its edge, and a faint fill on the moonlight surface. The surface is read from
// the widget's surroundings each time it paints; nothing else about the widget changes.
class CardBackground final : public QObject
{
    Q_OBJECT

public:
    // Applies the look once; a second call returns the same modifier.
    static CardBackground *apply(QWidget *widget);

    Surface surface() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CardBackground(QWidget *widget);

    QWidget *m_widget;
};

// Gives `widget` the shared card look and returns it.
QWidget *cardBackground(QWidget *widget);
