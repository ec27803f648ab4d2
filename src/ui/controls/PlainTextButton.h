#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A plain button that is only its text, in one font and colour; the whole label takes clicks.
class PlainTextButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PlainTextButton(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
