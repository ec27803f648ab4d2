#pragma once

#include "planner/archive/ArchiveContent.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// One column of the archive page: its heading with the number of entries, then the entries
// grouped by week, or "Nothing archived yet".
class ArchiveColumn final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void(const QUuid &id)>;

    ArchiveColumn(const QString &title, Action restore, Action remove, QWidget *parent = nullptr);

    void setEntries(const QList<ArchiveEntry> &entries);
    const QList<ArchiveEntry> &entries() const { return m_entries; }
    // The group headings now shown, in order.
    QStringList groupLabels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Action m_restore;
    Action m_remove;
    QList<ArchiveEntry> m_entries;
    QLabel *m_count;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QList<QWidget *> m_shown;
};
