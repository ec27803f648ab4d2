#pragma once

#include <QList>
#include <QWidget>

class AppModel;
class DropHighlight;
class FileDragSource;
class QLabel;
class QScrollArea;
class TrayTile;

// The tray's Home card: "Tray", a "Drag all" pill while files are present, and the tiles (or
// "Drop files on the notch").
//
// Children by objectName: "trayMiniTitle", "dragAllPill", "trayMiniEmpty", "trayMiniTiles".
class TrayMiniCard final : public QWidget
{
    Q_OBJECT

public:
    explicit TrayMiniCard(AppModel &model, QWidget *parent = nullptr);

    QList<TrayTile *> tiles() const { return m_tiles; }
    FileDragSource *dragAllSource() const { return m_dragAll; }
    static QString pillText(int present);

private:
    void rebuild();

    AppModel &m_model;
    QWidget *m_pill;
    QLabel *m_pillText;
    FileDragSource *m_dragAll;
    QWidget *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    DropHighlight *m_highlight;
    QList<TrayTile *> m_tiles;
};
