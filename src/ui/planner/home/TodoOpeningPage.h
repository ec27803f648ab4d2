#pragma once

#include "vocabulary/HomeBlock.h"
#include "ui/planner/home/TodoDetail.h"
#include "store/TodoItem.h"
#include "store/TodoStore.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppModel;
class QVBoxLayout;

// A notch page that can swap its whole content for one to-do's detail. The opened id stays
// until the detail is closed: while that to-do is not in the current workspace's list (it was
// deleted, or another workspace shows) the page's normal content shows instead.
class TodoOpeningPage : public QWidget
{
    Q_OBJECT
public:
    explicit TodoOpeningPage(AppModel &model, QWidget *parent = nullptr);

    std::optional<QUuid> openedTodo() const { return m_openedTodo; }
    void openTodo(const TodoItem &item);
    void closeTodo();
    TodoDetail *detail() const { return m_detail; }
    QWidget *content() const { return m_content; }

protected:
    // Builds the page's normal content; called again when `needsNewContent` says so.
    virtual QWidget *makeContent() = 0;
    // Whether the normal content shown is out of date.
    virtual bool needsNewContent() const { return false; }
    // Chooses between the detail and the normal content, now.
    void choose();
    AppModel &model() const { return m_model; }

private:
    void watchTodos();
    void crossFadePage();

    AppModel &m_model;
    QVBoxLayout *m_layout = nullptr;
    std::optional<QUuid> m_openedTodo;
    QPointer<TodoDetail> m_detail;
    QPointer<QWidget> m_content;
    QMetaObject::Connection m_todosConnection;
};
