#pragma once

#include <QColor>
#include <QWidget>

// One line of large text aligned trailing that shrinks down to a fraction of its size before
// it is cut with an ellipsis. A click emits clicked().
class ShrinkingText final : public QWidget
{
    Q_OBJECT

public:
    ShrinkingText(qreal size, QFont::Weight weight, qreal minimumScale, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    // The full point size of the text.
    void setTextSize(qreal size);
    // The point size the text is drawn at in the current width.
    qreal shownSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    qreal m_size;
    QFont::Weight m_weight;
    qreal m_minimumScale;
    Qt::Alignment m_alignment = Qt::AlignRight | Qt::AlignVCenter;
};
