#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

// A text glyph that cycles through its frames, 0.12 s each (at most 10 frames a second), only
// while it animates and is shown; at rest it shows its resting frame.
class GlyphSpinner final : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QList<QString> frames;
        int restingFrame = 0;
        QColor color;

        static const Style &claude();
        static const Style &chatGPT();
        static const Style &assistant();
    };

    GlyphSpinner(const Style &style, qreal size, bool animating, QWidget *parent = nullptr);

    bool isAnimating() const { return m_animating; }
    void setAnimating(bool animating);
    int frame() const { return m_frame; }
    QString glyph() const { return m_style.frames.value(m_frame); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    Style m_style;
    qreal m_size;
    bool m_animating;
    int m_frame;
    QTimer m_timer;
};
