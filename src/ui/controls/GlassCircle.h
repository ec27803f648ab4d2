#pragma once

#include <QObject>
#include <QRectF>

class QPainter;
class QWidget;

// The round glass behind the window's small circular buttons: white at 7 % with the hairline
// gradient as a 1-point ring inside the circle. Applied like a modifier; it lives as long as
// the widget.
class GlassCircle final : public QObject
{
    Q_OBJECT

public:
    // Applies the look once; a second call returns the same modifier.
    static GlassCircle *apply(QWidget *widget);
    static void paint(QPainter &painter, const QRectF &rect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GlassCircle(QWidget *widget);

    QWidget *m_widget;
};
