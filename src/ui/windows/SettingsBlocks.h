#pragma once

#include "store/Workspace.h"
#include "ui/windows/TileButton.h"

#include <QString>

#include <functional>

class AppModel;
class ElidedLabel;
class QLabel;
class QToolButton;

// The page heading of the settings pages: 15 semibold in the text colour.
QLabel *settingsHeading(const QString &text, QWidget *parent = nullptr);

// A tile that leads to another page: symbol in a circle, title and detail, and a chevron.
class PageTile final : public TileButton
{
    Q_OBJECT

public:
    PageTile(const QString &symbol, const QString &title, const QString &detail, std::function<void()> open,
             QWidget *parent = nullptr);
};

// The dashed card that makes a new workspace.
class NewWorkspaceCard final : public TileButton
{
    Q_OBJECT

public:
    explicit NewWorkspaceCard(std::function<void()> add, QWidget *parent = nullptr);

private:
    void refresh();
    QLabel *m_plus;
    QLabel *m_title;
};

// One workspace: its initial, title and open to-dos; a click makes it current, its pencil menu
// renames or deletes it. Children: "workspaceInitial", "workspaceTitle", "workspaceTodos",
// "workspaceMenu".
class WorkspaceCard final : public TileButton
{
    Q_OBJECT

public:
    WorkspaceCard(const Workspace &workspace, AppModel &model, QWidget *parent = nullptr);

    const Workspace &workspace() const { return m_workspace; }
    bool isCurrent() const;
    QStringList menuItems() const;

private:
    void refresh();
    void bindTodos();

    Workspace m_workspace;
    AppModel &m_model;
    QWidget *m_initial;
    ElidedLabel *m_title;
    QLabel *m_todos;
    QToolButton *m_menu;
    QMetaObject::Connection m_todosConnection;
};

// The feature store's banner at the top of the settings page. Child: "storeCount".
class StoreBanner final : public TileButton
{
    Q_OBJECT

public:
    StoreBanner(AppModel &model, std::function<void()> open, QWidget *parent = nullptr);

private:
    AppModel &m_model;
    QLabel *m_count;
    QWidget *m_fan;
};
