#pragma once

#include "ambient/PetSprites.h"

#include <QImage>
#include <QWidget>

#include <map>

class PetChip;
class PetHome;
class PetSceneView;

// The pets inside the open notch: the live room in a card with rounded corners, and chips over it
// to send each pet away or bring it in and, in the full form, to keep the pets on the closed
// notch and to switch the purr. The compact form (on Home) has only the pet chips, smaller. It
// keeps nothing of its own: every chip follows the pet home and writes to it.
class PetView final : public QWidget
{
    Q_OBJECT

public:
    PetView(PetHome &home, bool compact, QWidget *parent = nullptr);

    PetSceneView *scene() const { return m_scene; }
    PetChip *petChip(PetKind kind) const;
    PetChip *pinChip() const { return m_pin; }
    PetChip *soundChip() const { return m_sound; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void place();

    PetHome &m_home;
    bool m_compact;
    PetSceneView *m_scene;
    QWidget *m_frame;
    std::map<PetKind, PetChip *> m_pets;
    PetChip *m_pin = nullptr;
    PetChip *m_sound = nullptr;
};
