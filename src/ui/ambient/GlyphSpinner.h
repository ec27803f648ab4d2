#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

// One text glyph that cycles through its style's frames while animating (every 0.12 s, only
// while shown) and rests on one frame otherwise. Square, size + 2 points.
class GlyphSpinner final : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QList<QChar> frames;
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
    bool isTicking() const { return m_timer.isActive(); }
    QSize sizeHint() const override;

    static constexpr int frameMs = 120;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    Style m_style;
    qreal m_size;
    bool m_animating;
    int m_frame;
    QTimer m_timer;
};
