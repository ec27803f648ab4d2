#pragma once

#include "store/DownloadsStore.h"

#include <QWidget>

class FileDragSource;
class FileReveal;
class QGridLayout;
class QLabel;
class QScrollArea;
class SymbolButton;
class UrlOpener;

// One download: icon, name (shortened in the middle), age; a click opens it (programs are
// shown in the file manager instead), a drag takes it out, and while hovered the magnifying
// glass shows it in the file manager.
//
// Children by objectName: "downloadName", "downloadAge", "downloadReveal".
class DownloadRow final : public QWidget
{
    Q_OBJECT

public:
    DownloadRow(const DownloadsStore::Download &download, UrlOpener *opener, FileReveal *reveal,
                QWidget *parent = nullptr);

    const DownloadsStore::Download &download() const { return m_download; }
    bool isHovering() const { return m_hovering; }
    FileDragSource *dragSource() const { return m_drag; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DownloadsStore::Download m_download;
    bool m_hovering = false;
    QLabel *m_age;
    SymbolButton *m_reveal;
    FileDragSource *m_drag;
};

// The newest downloads in `columns` columns, with the folder's "Open Folder" button; the title
// is "Downloads" on Home and "Newest first" on the tab.
//
// Children by objectName: "downloadsTitle", "openFolder", "downloadsEmpty".
class DownloadsView final : public QWidget
{
    Q_OBJECT

public:
    DownloadsView(DownloadsStore &downloads, int columns, UrlOpener *opener, FileReveal *reveal,
                  QWidget *parent = nullptr);

    QList<DownloadRow *> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    DownloadsStore &m_downloads;
    int m_columns;
    UrlOpener *m_opener;
    FileReveal *m_reveal;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QLabel *m_empty;
    QList<DownloadRow *> m_rows;
};
