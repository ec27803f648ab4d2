#pragma once

#include <QWidget>

class QPainter;

// A capsule label: the title followed by up-and-down chevrons, on the glass capsule. It has
// no action of its own; buttons that open a choice draw it as their face.
class PillLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit PillLabel(const QString &title = QString(), QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont titleFont();
    static QSize sizeFor(const QString &title);
    static void paint(QPainter &painter, const QRectF &rect, const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
