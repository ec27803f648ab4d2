#pragma once

#include <QImage>
#include <QWidget>

class AppModel;

// The playing track's artwork, filling 18 × 18 points clipped to a 4-point rounded square; a
// "music.note" in the secondary white while there is none.
class ClosedCover final : public QWidget
{
    Q_OBJECT

public:
    explicit ClosedCover(AppModel &model, QWidget *parent = nullptr);

    bool hasArtwork() const { return !m_artwork.isNull(); }
    static constexpr int side = 18;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_artwork;
};
