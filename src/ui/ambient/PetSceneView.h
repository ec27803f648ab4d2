#pragma once

#include "ambient/PetBehaviour.h"
#include "ambient/PetDaylight.h"
#include "ambient/PetRoom.h"
#include "ambient/PetTheme.h"

#include <QDateTime>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class FrameTicker;
class PetHome;

// The live pet room: the painted room with the pets moving about in it, 8 ticks a second while it
// is on screen. Its one timer runs only while the view is shown in an exposed window; when it
// stops, the pets' places are left in the pet home, and a scene shown again takes them up.
class PetSceneView final : public QWidget
{
    Q_OBJECT

public:
    // Builds the room for a canvas; the room painter by default.
    using RoomBuilder = std::function<PetRoom(int width, int height, int corner, PetDaylight, PetTheme)>;

    PetSceneView(PetHome &home, double radius, QWidget *parent = nullptr, RoomBuilder build = {},
                 PetRandom *random = nullptr);
    ~PetSceneView() override;

    // A pet drawn in the scene.
    struct Animal
    {
        PetState state;
        std::optional<QString> shown;
        bool placed = false;
        std::map<QString, QImage> frames;
    };

    const std::vector<Animal> &animals() const { return m_animals; }
    std::vector<PetState> states() const;
    const std::optional<PetRoom> &room() const { return m_room; }
    int pixel() const { return m_pixel; }
    qint64 tick() const { return m_tick; }
    int builds() const { return m_builds; }
    FrameTicker &ticker() const { return *m_ticker; }

    // One tick of the timer.
    void advance();
    // The pet under a point of the view.
    std::optional<size_t> petAt(const QPointF &point) const;
    // A point of the view in room units: x from the left, y above the floor line.
    QPointF roomPoint(const QPointF &point) const;
    // Where a pet's sprite stands in the view.
    QRectF petRect(const Animal &animal) const;
    // Pictures floating up now.
    int floating() const { return int(m_floats.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Float
    {
        QImage image;
        QPointF from;  // in the view, the sprite's centre
        QPointF to;
        double start = 0;
    };

    void syncAnimals();
    void relayout();
    void placeAnimal(size_t index, bool newcomer);
    void savePlaces();
    void drawFrames();
    void floatSprite(const QImage &image, double x, double y, double drift);
    void followTicker(bool ticking);
    double seconds() const;
    int hour() const;
    PetSpots spots() const;
    void takeStates(const std::vector<PetState> &states);
    double roomTop() const;
    QImage scaled(const QImage &image) const;
    QRect floatBounds(const Float &f) const;

    PetHome &m_home;
    double m_radius;
    RoomBuilder m_buildRoom;
    PetRandom &m_random;
    FrameTicker *m_ticker;
    std::optional<PetRoom> m_room;
    QSize m_builtFor;
    std::optional<PetDaylight> m_builtLight;
    std::optional<PetTheme> m_builtTheme;
    int m_pixel = 3;
    int m_builds = 0;
    std::vector<Animal> m_animals;
    qint64 m_tick = 0;
    bool m_overPet = false;
    bool m_inWindow = false;
    std::vector<Float> m_floats;
    QRegion m_dirty;
    QDateTime m_epoch;
    // The room and its overlays at the view's scale, made once per build.
    QImage m_roomImage;
    std::vector<std::vector<QImage>> m_ambientImages;
    std::map<PetKind, QImage> m_bedFrontImages;
};
