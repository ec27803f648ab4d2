#pragma once

#include "store/TodoItem.h"
#include "ui/controls/HomeBlockMark.h"
#include "vocabulary/HomeBlock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppModel;

// Whether this build has the card of a block. Blocks of subsystems not built yet are neither
// offered in the Home editor nor shown on Home.
bool hasHomeCard(HomeBlock block);

// The card of one Home block, built in its compact form for the current workspace. Cards that
// show a workspace's store are built again when the workspace changes.
class HomeBlockView final : public QWidget
{
    Q_OBJECT
public:
    HomeBlockView(HomeBlock block, AppModel &model, std::function<void(const TodoItem &)> openTodo,
                  QWidget *parent = nullptr);

    HomeBlock block() const { return m_block; }
    QWidget *card() const { return m_card; }

private:
    void build();

    HomeBlock m_block;
    AppModel &m_model;
    std::function<void(const TodoItem &)> m_openTodo;
    QPointer<QWidget> m_card;
};
