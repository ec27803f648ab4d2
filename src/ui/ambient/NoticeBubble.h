#pragma once

#include "app/Notice.h"

#include <QWidget>

// The current notice under the closed notch: its symbol (the notice's own, else "bell.fill" for
// attention and "checkmark.circle.fill" for success) and its text on the notice glass, as wide as
// the text needs up to 460 points, two lines at most. Takes no pointer events.
class NoticeBubble final : public QWidget
{
    Q_OBJECT

public:
    explicit NoticeBubble(const Notice &notice, QWidget *parent = nullptr);

    const Notice &notice() const { return m_notice; }
    std::optional<QString> symbol() const { return m_symbol; }
    // The text as it breaks into its (at most two) lines.
    QStringList lines() const { return m_lines; }

    static std::optional<QString> symbolFor(const Notice &notice);
    // min(460, text width at 12 pt + 21 with a symbol + 38).
    static double widthFor(const Notice &notice);

    QSize sizeHint() const override;
    // The rounded glass, in the bubble's coordinates.
    QRegion drawnRegion() const;

    static constexpr double maxWidth = 460;
    static constexpr double minHeight = 30;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Notice m_notice;
    std::optional<QString> m_symbol;
    QStringList m_lines;
    QSizeF m_size;
};
