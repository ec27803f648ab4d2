/*
 * Swaps the page between a subclass's normal content and the detail of one to-do. choose() makes
 * that decision from m_openedTodo and the current workspace's list; opening, closing, a change of
 * workspace and a change of the list all lead to it.
 */
#include "ui/planner/home/TodoOpeningPage.h"

#include "app/AppModel.h"
#include "ui/controls/Retire.h"
#include "ui/planner/home/TodoCard.h"
#include "ui/planner/home/TodoDetail.h"
#include "store/WorkspaceData.h"

#include <QVBoxLayout>

TodoOpeningPage::TodoOpeningPage(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&model, &AppModel::workspaceChanged, this, [this] {
        watchTodos();
        choose();
    });
    // choose() is left to the subclass's constructor: it calls makeContent(), which is pure
    // virtual here and cannot reach the subclass while this constructor runs.
    watchTodos();
}

void TodoOpeningPage::watchTodos()
{
    // Without this, a workspace left behind would go on calling choose(). On the first call the
    // connection is empty and nothing happens.
    disconnect(m_todosConnection);
    if (WorkspaceData *space = m_model.currentSpace())
        m_todosConnection = connect(&space->todos(), &TodoStore::itemsChanged, this, &TodoOpeningPage::choose);
}

void TodoOpeningPage::openTodo(const TodoItem &item)
{
    m_openedTodo = item.id;
    choose();
}

void TodoOpeningPage::closeTodo()
{
    m_openedTodo.reset();
    choose();
}

void TodoOpeningPage::crossFadePage()
{
    // The page that goes stays on top as a picture and fades out over the one that comes.
    if (m_detail || m_content)
        homelook::crossFade(this, homelook::removeMs);
}

void TodoOpeningPage::choose()
{
    std::optional<TodoItem> opened;
    WorkspaceData *space = m_model.currentSpace();
    if (m_openedTodo && space) {
        for (const TodoItem &item : space->todos().items()) {
            if (item.id == *m_openedTodo) {
                opened = item;
                break;
            }
        }
    }
    if (opened) {
        // The same to-do is updated in place, so its widget lives on through a tick or an edit.
        if (m_detail && m_detail->item().id == opened->id) {
            retire(m_content);
            m_content = nullptr;
            m_detail->setItem(*opened);
            return;
        }
        // The fade needs the old page still in place, so it starts before anything is retired.
        crossFadePage();
        retire(m_content);
        m_content = nullptr;
        retire(m_detail);
        m_detail = new TodoDetail(*opened, space->todos(), [this] { closeTodo(); }, this);
        m_layout->addWidget(m_detail);
        m_detail->show();
        return;
    }
    retire(m_detail);
    m_detail = nullptr;
    if (m_content && !needsNewContent())
        return;
    crossFadePage();
    retire(m_content);
    m_content = makeContent();
    m_layout->addWidget(m_content);
    m_content->show();
}
