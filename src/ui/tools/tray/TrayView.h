#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>

class AppModel;
class QBoxLayout;
class QLabel;
class QMimeData;
class QUrl;
class QScrollArea;
class TrayActions;
class TrayTile;

// Draws the dashed drop highlight over its parent while a drag the notch takes hovers.
class DropHighlight final : public QWidget
{
    Q_OBJECT
public:
    explicit DropHighlight(QWidget *parent);
    // The outline alone (the phone card has no fill of its own).
    void setFilled(bool filled) { m_filled = filled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_filled = true;
};

// The tray of the tray tab: the files as tiles (or the empty drop area), the actions column,
// and the card that sends the tray to a paired phone.
//
// Children by objectName: "emptyTray", "trayTiles", "trayActions", "phoneCard", "phoneMessage".
class TrayView final : public QWidget
{
    Q_OBJECT

public:
    explicit TrayView(AppModel &model, QWidget *parent = nullptr);

    QList<TrayTile *> tiles() const { return m_tiles; }
    // The phone card's message for the present count and drop state.
    static QString phoneMessage(int present, bool targeted, bool hasPhone);
    // Sends the present files to the first paired phone; without one it says so.
    void sendToPhone();
    // Sends files to the first paired phone; without one it says so and sends nothing.
    void sendFiles(const QList<QUrl> &files);
    // The local files of a drop on the phone card.
    static QList<QUrl> droppedFiles(const QMimeData &mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void setPhoneTargeted(bool on);

    AppModel &m_model;
    QWidget *m_empty;
    QWidget *m_box;
    QScrollArea *m_scroll;
    QWidget *m_tileHolder;
    TrayActions *m_actions;
    QWidget *m_phoneCard;
    QLabel *m_phoneMessage;
    DropHighlight *m_highlight;
    QList<TrayTile *> m_tiles;
    bool m_hasPhone = false;
    bool m_phoneTargeted = false;
    DropHighlight *m_phoneHighlight;
};

// A builder shared with the Home card: one tile per tray item, in tray order.
QList<TrayTile *> makeTrayTiles(AppModel &model, QWidget *parent);
