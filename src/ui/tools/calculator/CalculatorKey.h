#pragma once

#include <QAbstractButton>

// One key of the calculator's grid: a rounded rectangle filled by its kind (digit, function,
// operation, equals), lighter while hovered and pressed, drawn at 95 % while pressed. Text
// keys show their text, the others a symbol.
class CalculatorKey final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { digit, function, operation, equals };

    CalculatorKey(Kind kind, const QString &text, const QString &symbol, bool compact, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString symbol() const { return m_symbol; }
    qreal radius() const { return m_radius; }
    // The highlight added to the fill: 0.12 pressed, 0.06 hovered, else 0.
    qreal highlight() const;
    // The fill of a kind at a highlight, with and without the accent colour.
    static QColor fill(Kind kind, qreal highlight, bool monochrome);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    Kind m_kind;
    QString m_symbol;
    bool m_compact;
    qreal m_radius;
    bool m_hovering = false;
};
