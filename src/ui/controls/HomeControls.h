#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPainter;
class QVBoxLayout;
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
// Monospaced digits in the system font.
QFont monospacedDigitsFont(qreal size, QFont::Weight weight);

// The top row of a Home card, added to the card's layout: the title, a smaller second text
// beside it (`subtitle`, named `subtitleName`) and a stretch. What is added to `row` afterwards
// sits at its right end.
struct HomeCardHeader
{
    QHBoxLayout *row;
    QLabel *subtitle;
};
HomeCardHeader addHomeCardHeader(QVBoxLayout *card, const QString &title, const QString &subtitleName,
                                 QWidget *parent);
// A card's copy button and, after it, a count in tabular digits (answered, named `countName`),
// together at the right end of a header row.
QLabel *addCopyAndCount(QHBoxLayout *row, QWidget *copy, const QString &countName, QWidget *parent);
// Hides the widget and deletes it once the current event is over: replaced content may be
// handling the event that replaced it. Null is ignored.
void retire(QWidget *widget);
// The centred, faint line a card shows in place of an empty list.
QLabel *emptyListLabel(const QString &text, const QString &name, QWidget *parent);
