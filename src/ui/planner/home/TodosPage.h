#pragma once

#include "ui/planner/home/TodoOpeningPage.h"

// The to-dos tab: this week's to-do card on its own; an opened to-do replaces it.
class TodosPage final : public TodoOpeningPage
{
    Q_OBJECT
public:
    explicit TodosPage(AppModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {400, 240}; }

protected:
    QWidget *makeContent() override;
    bool needsNewContent() const override;

private:
    QPointer<QObject> m_builtFor;
};
