/*
 * Shows the to-do card of the current workspace, or an empty widget without one. makeContent()
 * notes in m_builtFor which store it used, and needsNewContent() compares that with the current
 * one.
 */
#include "ui/planner/home/TodosPage.h"

#include "app/AppModel.h"
#include "ui/planner/home/TodoCard.h"
#include "store/WorkspaceData.h"

TodosPage::TodosPage(AppModel &model, QWidget *parent)
    : TodoOpeningPage(model, parent)
{
    setObjectName(QStringLiteral("todosPage"));
    choose();
}

bool TodosPage::needsNewContent() const
{
    // The card shows one workspace's store; another workspace needs its own card.
    WorkspaceData *space = model().currentSpace();
    // A QPointer turns null when its store is deleted, so a new store at the same address is not
    // mistaken for the old one.
    return !space || m_builtFor != &space->todos();
}

QWidget *TodosPage::makeContent()
{
    WorkspaceData *space = model().currentSpace();
    m_builtFor = space ? &space->todos() : nullptr;
    if (!space)
        return new QWidget(this);
    return new TodoCard(space->todos(), [this](const TodoItem &item) { openTodo(item); }, this);
}
