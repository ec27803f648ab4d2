#pragma once

#include "store/TodoItem.h"

#include <QWidget>

#include <functional>

class CopyListButton;
class QLabel;
class QTextBrowser;
class SymbolButton;
class TodoStore;

// One to-do on a page of its own, for titles too long for a row: a way back, the week, a copy
// button, a done button and the whole title in large selectable text. Children: "todoBack",
// "todoWeek", "copyList", "todoDetailDone", "todoDetailText".
class TodoDetail final : public QWidget
{
    Q_OBJECT
public:
    TodoDetail(const TodoItem &item, TodoStore &todos, std::function<void()> close, QWidget *parent = nullptr);

    const TodoItem &item() const { return m_item; }
    // The page shows the to-do's present state after every change.
    void setItem(const TodoItem &item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    TodoItem m_item;
    TodoStore &m_todos;
    std::function<void()> m_close;
    QLabel *m_week = nullptr;
    QWidget *m_done = nullptr;
    QTextBrowser *m_text = nullptr;
};
