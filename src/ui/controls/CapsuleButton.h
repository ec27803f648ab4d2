#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

class ThemeGradient;

// A plain button drawn as a capsule outline (stroked inside its edge) around a symbol, a text
// or both, the whole capsule taking clicks. Its label colour goes dim while disabled when a
// disabled colour is given; with an opacity below 1 the whole button fades.
class CapsuleButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CapsuleButton(QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, qreal size);
    void setLabel(const QString &text, const QFont &font);
    void setColors(const QColor &color, const QColor &disabledColor);
    void setSymbolColor(const QColor &color);
    // The outline; `rim` (0.5 wide) unless given.
    void setOutline(const ThemeGradient &gradient, qreal width);
    // Horizontal inset and height; a fixed width when `width` is above 0.
    void setMetrics(int inset, int height, int width = 0, int spacing = 5);
    void setOpacity(qreal opacity);

    QString label() const { return m_text; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_symbolSize = 11;
    QString m_text;
    QFont m_font;
    QColor m_color;
    QColor m_disabledColor;
    QColor m_symbolColor;
    const ThemeGradient *m_outline;
    qreal m_outlineWidth = 0.5;
    int m_inset = 9;
    int m_height = 20;
    int m_width = 0;
    int m_spacing = 5;
    qreal m_opacity = 1;
};
