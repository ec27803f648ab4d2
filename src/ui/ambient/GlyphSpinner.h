#pragma once

#include <QColor>
#include <QStringList>
#include <QString>
#include <QTimer>
#include <QWidget>

// One text glyph that cycles through its style's frames while animating (every 0.12 s, only
// while shown) and rests on one frame otherwise. Square, size + 2 points. Never updated: its
// owner makes a new one when the animating state flips.
class GlyphSpinner final : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QStringList frames;
        int restingFrame = 0;
        QColor color;

        static const Style &claude();
        static const Style &chatGPT();
        static const Style &assistant();
    };

    GlyphSpinner(const Style &style, double size, bool animating, QWidget *parent = nullptr);

    bool isAnimating() const { return m_animating; }
    const Style &style() const { return m_style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int frameMs = 120;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    Style m_style;
    double m_size;
    bool m_animating;
    int m_frame;
    QTimer m_timer;
};
