#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class ClipRow;
class ClipboardHistory;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
struct ClipItem;

// The clipboard history page: search (full form) or the title (compact form), "Clear", and the
// clips with the pinned ones first. Rows are kept by clip, so a row's looks (the "Copied" flash,
// an open name field) live through a change of the list.
//
// Children by objectName: "clipSearch", "clipTitle", "clipClear", "clipList", "clipEmpty".
class ClipboardView final : public QWidget
{
    Q_OBJECT

public:
    ClipboardView(ClipboardHistory &history, bool compact, QWidget *parent = nullptr);

    QList<ClipRow *> rows() const { return m_order; }
    QString search() const;
    void setSearch(const QString &text);

    // The clips shown for a search: pinned first, then the others, each in list order.
    static QList<ClipItem> shown(const QList<ClipItem> &items, const QString &search);

private:
    void rebuild();

    ClipboardHistory &m_history;
    bool m_compact;
    QLineEdit *m_search = nullptr;
    QAbstractButton *m_clear;
    QScrollArea *m_scroll;
    QWidget *m_listBox;
    QVBoxLayout *m_list;
    QLabel *m_empty;
    QHash<QUuid, ClipRow *> m_rows;
    QList<ClipRow *> m_order;
};
