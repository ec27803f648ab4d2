#pragma once

#include <QUuid>
#include <QWidget>

class QLabel;
class QMimeData;
class QVBoxLayout;
class TextGrabber;

// The text grab page: the Grab Text button, its status line, a drop zone for pictures and the
// Paste Image button, beside the list of grabbed texts; compact on Home (the button and the
// newest grab or the status). The left card (the whole compact card) takes dropped pictures and
// image files.
//
// Children by objectName: "grabButton", "grabStatus", "grabDropCard", "grabDropText",
// "grabPaste", "grabList", "grabEmpty", "grabNewest".
class TextGrabView final : public QWidget
{
    Q_OBJECT

public:
    TextGrabView(TextGrabber &grabber, bool compact, QWidget *parent = nullptr);

    bool isDropping() const { return m_dropping; }
    bool pasteFailed() const { return m_pasteFailed; }
    // What a drop of `data` does: true when it was taken (a file URL, else a picture).
    bool dropData(const QMimeData &data);
    static bool acceptsData(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void rebuildList();
    void setDropping(bool dropping);

    TextGrabber &m_grabber;
    bool m_compact;
    bool m_dropping = false;
    bool m_pasteFailed = false;
    QWidget *m_dropCard = nullptr;
    QWidget *m_button = nullptr;
    QWidget *m_statusRow = nullptr;
    QLabel *m_statusMark = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_dropText = nullptr;
    QLabel *m_newest = nullptr;
    QWidget *m_listBox = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_scroll = nullptr;
    QLabel *m_empty = nullptr;
    QList<QUuid> m_shownIds;
};
