#pragma once

#include <QWidget>

class AppModel;
class NotchPet;

// The marks inside the closed handle at a screen edge, stacked from the top: the mark's picture,
// the agents' glyphs in a column, the mark's text (shrinking to 70 % to fit). It fills the
// handle; refresh() reads the model again.
class EdgeHandleMarks final : public QWidget
{
    Q_OBJECT

public:
    explicit EdgeHandleMarks(AppModel &model, QWidget *parent = nullptr);

    void refresh();
    int items() const;
    // The first pet, sitting at the end of the column.
    NotchPet *edgePet() const { return m_pet; }

private:
    AppModel &m_model;
    QWidget *m_stack = nullptr;
    NotchPet *m_pet = nullptr;
};
