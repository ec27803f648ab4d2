#pragma once

#include <QAbstractButton>
#include <QSize>

// The × that takes an item away; its whole frame takes the click.
class RemoveButton final : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style {
        bare,  // a faint × on nothing
        onDisc // a bright × on a black disc with a bright rim, over a card
    };

    RemoveButton(Style style, const QSize &frame, qreal symbolSize, QWidget *parent = nullptr);

    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QSize m_frame;
    qreal m_symbolSize;
};
