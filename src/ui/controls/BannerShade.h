#pragma once

#include <QWidget>

// The large banners' backdrop: a continuous rounded rectangle shaded black from the leading
// edge to the trailing one (optionally over solid black), with the hairline edge inside it.
class BannerShade final : public QWidget
{
    Q_OBJECT

public:
    BannerShade(qreal leadingOpacity, qreal trailingOpacity, bool overBlack, QWidget *parent = nullptr);

    static constexpr qreal radius = 22;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_leading;
    qreal m_trailing;
    bool m_overBlack;
};
