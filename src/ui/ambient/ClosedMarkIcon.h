#pragma once

#include "app/ClosedNotch.h"

#include <QWidget>

class AppModel;

// The symbol of what the closed notch marks: a meeting ("video.fill" with a join link, else
// "calendar"), a timer in orange, keep-awake; nothing for media, whose cover stands in its place.
// 14 points square, as the closed widths reckon with.
class ClosedMarkIcon final : public QWidget
{
    Q_OBJECT

public:
    ClosedMarkIcon(const ClosedMark &mark, QWidget *parent = nullptr);

    // The symbol's name, empty for media.
    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

    static QString symbolFor(const ClosedMark &mark);
    // The mark's picture: the track's cover for media, else the mark's icon.
    static QWidget *picture(AppModel &model, const ClosedMark &mark, QWidget *parent);
    static constexpr int side = 14;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    double m_size;
};
