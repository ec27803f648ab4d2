#pragma once

#include <QAbstractButton>

// A round button: a symbol centred in a circle filled with the hover white and edged by a
// thin rim; the circle is the click area.
class CircleSymbolButton final : public QAbstractButton
{
    Q_OBJECT

public:
    CircleSymbolButton(const QString &symbol, qreal symbolSize, int side, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return QSize(m_side, m_side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    qreal m_symbolSize;
    int m_side;
};
