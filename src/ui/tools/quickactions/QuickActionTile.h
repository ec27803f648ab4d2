#pragma once

#include "store/QuickAction.h"
#include "ui/controls/HoverRow.h"
#include "ui/tools/quickactions/TileStyle.h"

#include <QIcon>

class QuickActions;
class SymbolButton;

// One quick action: its icon (faded while running, with a mark when it failed or finished),
// its title (or "Didn't run" in red) and an edit button with Rename, Move and Remove.
class QuickActionTile final : public HoverRow
{
    Q_OBJECT

public:
    QuickActionTile(const QuickAction &action, QuickActions &actions, TileStyle style, const QIcon &icon,
                    QWidget *parent = nullptr);

    const QuickAction &action() const { return m_action; }
    SymbolButton *editButton() const { return m_edit; }
    QString shownTitle() const;
    QList<struct MenuEntry> editEntries();
    // The tooltip: the failure text while there is one, else what a click does.
    static QString help(const QuickAction &action, const QString &failure);

Q_SIGNALS:
    void run();
    void renameAsked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QuickAction m_action;
    QuickActions &m_actions;
    TileStyle m_style;
    TileMetrics m_metrics;
    QIcon m_icon;
    SymbolButton *m_edit;
};
