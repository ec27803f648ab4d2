#pragma once

#include "ui/planner/home/TodoOpeningPage.h"

// The Home tab: the person's Home blocks side by side (at most three), or a short empty state
// that leads to the customize page. Opening a to-do from a to-do block replaces all blocks.
// Children: "homeBlock-<block>", the empty state "homeEmpty" with "customizeNotch".
class HomeView final : public TodoOpeningPage
{
    Q_OBJECT
public:
    explicit HomeView(AppModel &model, QWidget *parent = nullptr);

    // The blocks shown: the visible Home blocks that have a card.
    QList<HomeBlock> shownBlocks() const;

    QSize sizeHint() const override { return {680, 220}; }

Q_SIGNALS:
    // The empty page's button: the main window's customize page should open.
    void customizeRequested();

protected:
    QWidget *makeContent() override;
    bool needsNewContent() const override;

private:
    QList<HomeBlock> m_built;
};
