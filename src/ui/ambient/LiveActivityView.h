#pragma once

#include <QWidget>

class AppModel;
class MarqueeText;
class NotchPet;

// What the closed notch shows round the notch while the panel is shut: on the left the mark's
// picture and the agents' glyphs, on the right the mark's text; in the middle of a drawn notch,
// or between the two in a drawn island, the mark's name, scrolling when it is long. It fills the
// notch body it is laid over; the island row sits 5 points lower. It keeps no state: refresh()
// reads the model again.
class LiveActivityView final : public QWidget
{
    Q_OBJECT

public:
    explicit LiveActivityView(AppModel &model, QWidget *parent = nullptr);

    void refresh();
    // The island row (a drawn island), else the notch row.
    bool isIslandRow() const { return m_islandRow; }
    QWidget *leftGroup() const { return m_left; }
    QWidget *rightGroup() const { return m_right; }
    MarqueeText *name() const { return m_name; }
    // Nothing shows on the right.
    bool rightSideFree() const;
    // The pets standing in the island row's pet place, and those roaming over the notch row.
    NotchPet *petPlace() const { return m_petPlace; }
    NotchPet *petOverlay() const { return m_petOverlay; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void refreshPets(bool shown);

    AppModel &m_model;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
    MarqueeText *m_name = nullptr;
    QString m_nameText;
    bool m_islandRow = false;
    double m_side = 0;
    double m_leftWidth = 0;
    double m_nameWidth = 0;
    double m_rightWidth = 0;
    NotchPet *m_petPlace = nullptr;
    NotchPet *m_petOverlay = nullptr;
    QString m_overlayKey;
    bool m_petLeading = false;
};
