#pragma once

#include "notch/MenuEntry.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QuickToggles;
class ToggleTile;

// The toggles as a grid of tiles: keep awake (with its duration menu), dark mode, desktop
// icons, hidden files and up to two paired headphones. The tab shows three columns and the
// problem line; the Home block two columns on a card. Each showing reads the settings again.
class TogglesView final : public QWidget
{
    Q_OBJECT

public:
    TogglesView(QuickToggles &toggles, bool compact, QWidget *parent = nullptr);

    QList<ToggleTile *> tiles() const { return m_tiles; }
    QLabel *problemLabel() const { return m_problem; }
    // The keep-awake tile's duration menu.
    QList<MenuEntry> durationEntries();
    static QString durationTitle(std::optional<double> seconds);
    static QString awakeDetail(bool isAwake, const std::optional<QDateTime> &until);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QuickToggles &m_toggles;
    bool m_compact;
    QGridLayout *m_grid;
    QLabel *m_problem;
    QList<ToggleTile *> m_tiles;
};
