#pragma once

#include <QMenu>

class QAction;

// A menu that opens from the dark panel or the team window in their own dark look, not the
// desktop's default (often light) one.
void styleDarkMenu(QMenu *menu);

// A menu in that look whose items marked destructive (markDestructive) read in red.
class DarkMenu final : public QMenu
{
    Q_OBJECT

public:
    explicit DarkMenu(QWidget *parent = nullptr);
    explicit DarkMenu(const QString &title, QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

// An item that deletes or discards something; a DarkMenu shows it in red.
void markDestructive(QAction *action);
bool isDestructive(const QAction *action);
