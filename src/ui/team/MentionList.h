#pragma once

#include "team/TeamText.h"

#include <QList>
#include <QWidget>

#include <functional>

// The "@" candidates above the composer's input row: members first (face and name), then files
// and folders of the project (symbol, name and, dimmed, the folder it is in). The part of a name
// the query matches is bold. A click picks the row.
class MentionList final : public QWidget
{
    Q_OBJECT

public:
    explicit MentionList(QWidget *parent = nullptr);

    void show(const QList<MentionCandidate> &items, const QString &query, int highlighted);
    const QList<MentionCandidate> &items() const { return m_items; }
    int highlighted() const { return m_highlighted; }
    // The row's rectangle, in the list's coordinates.
    QRect rowRect(int row) const;
    // The texts a row shows: the name, and for a file in a folder the folder's path.
    static std::pair<QString, QString> rowTexts(const MentionCandidate &item);

    std::function<void(const MentionCandidate &)> pick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<MentionCandidate> m_items;
    QString m_query;
    int m_highlighted = 0;
};
