#pragma once

#include "store/TrayItem.h"

#include <QWidget>

class FileDragSource;
class FileThumbnail;
class SymbolButton;
class TrayStore;
class UrlOpener;
class FileReveal;

// One tray file: its picture and name; a double-click opens it (programs are shown in the file
// manager instead), a drag takes it out (a move takes it off the tray), and while hovered its
// remove button takes it off (an owned copy goes to the Trash). A missing file is dimmed.
//
// Children by objectName: "tileName", "tileRemove".
class TrayTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 92;

    TrayTile(const TrayItem &item, TrayStore &tray, bool isMissing, UrlOpener *opener, FileReveal *reveal,
             QWidget *parent = nullptr);

    const TrayItem &item() const { return m_item; }
    bool isMissing() const { return m_missing; }
    bool isHovering() const { return m_hovering; }
    FileDragSource *dragSource() const { return m_drag; }
    // A double-click's action.
    void open();

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TrayItem m_item;
    TrayStore &m_tray;
    bool m_missing;
    UrlOpener *m_opener;
    FileReveal *m_reveal;
    bool m_hovering = false;
    FileThumbnail *m_thumbnail;
    SymbolButton *m_remove;
    FileDragSource *m_drag;
};

// Opens a file with its default app, or shows it in the file manager when opening would run it.
void openOrReveal(const QString &path, UrlOpener *opener, FileReveal *reveal, QObject *receiver);
// What a reveal or a folder's open that came to nothing says.
QString couldNotShowInFiles();
