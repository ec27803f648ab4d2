#pragma once

#include <QBrush>
#include <QWidget>

// Draws a symbol by name: the app's orb for "ombrel.orb", the system symbol otherwise. Like a
// symbol in text it takes its size from its font (or an explicit symbol size) and its colour
// from its palette's window text (or an explicit foreground brush).
class OmbrelSymbol final : public QWidget
{
    Q_OBJECT

public:
    explicit OmbrelSymbol(const QString &name = QString(), QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);

    // The side of the symbol's square; 0 (the default) follows the font.
    qreal symbolSize() const;
    void setSymbolSize(qreal size);

    QBrush foreground() const;
    void setForeground(const QBrush &brush);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_name;
    qreal m_size = 0;
    QBrush m_foreground = Qt::NoBrush;
};
