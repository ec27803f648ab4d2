#pragma once

#include <QImage>
#include <QWidget>

// The album art in a continuous rounded square with a faint rim, or the note placeholder.
class MediaArtwork final : public QWidget
{
    Q_OBJECT

public:
    MediaArtwork(qreal side, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setSide(qreal side);
    qreal side() const { return m_side; }
    // 0.09 of the side.
    static qreal cornerRadius(qreal side) { return side * 0.09; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal m_side;
    QImage m_image;
};
