#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QPainter;

// Draws the symbol centred in `rect`, sized for text of `size` points.
void drawHomeSymbol(QPainter &painter, const QRectF &rect, const QString &name, qreal size, const QColor &color);

// A plain button (no chrome) that draws one symbol centred in a fixed frame that is clickable
// as a whole.
class SymbolButton final : public QAbstractButton
{
    Q_OBJECT
public:
    SymbolButton(const QString &symbol, qreal size, const QSize &frame, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    // While held down the symbol draws a little brighter.
    void setBrightensWhenDown(bool on) { m_brightensWhenDown = on; }

    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    QSize m_frame;
    QColor m_color;
    qreal m_opacity = 1;
    bool m_brightensWhenDown = false;
};
