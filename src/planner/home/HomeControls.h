#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QPainter;
class QScrollArea;
class QWidget;

// Small pieces the Home cards share: plain symbol buttons, text set up in the theme's fonts
// and the drawing of a symbol by its system name.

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

    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    QSize m_frame;
    QColor m_color;
    qreal m_opacity = 1;
};

// A label in the system font at a size and weight of the design, in one colour.
QLabel *themedLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color,
                    QWidget *parent = nullptr);
void setLabelColor(QLabel *label, const QColor &color);
// A frameless, transparent line edit in the theme's text colour with a faint placeholder.
void styleLineEdit(QLineEdit *edit, qreal size, const QString &placeholder);
// A vertical scroll area without indicators or background of its own, around `content`.
QScrollArea *quietScrollArea(QWidget *content, QWidget *parent);
// Monospaced digits in the system font.
QFont monospacedDigitsFont(qreal size, QFont::Weight weight);
