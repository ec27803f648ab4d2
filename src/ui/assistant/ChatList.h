#pragma once

#include "ui/assistant/FollowTracker.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

class LatestButton;

// One row of a chat list. `revision` changes whenever the row's content does (a growing reply);
// a row keeps its widget, by key, while other rows come and go.
struct ChatListRow
{
    QString key;
    quintptr revision = 0;
    std::function<QWidget *()> make;
    // Shows the new content in a widget made for this key; false (or none): it is made again.
    std::function<bool(QWidget *)> refresh;
    // Height to assume before the row was ever built at this width.
    int estimate = 40;
    // Tells a row, before it is measured, the height the list has free of what covers it, for a
    // row that must be seen whole (the approval card).
    std::function<void(QWidget *, int room)> fit;
};

// A vertical chat transcript that builds only the rows near its viewport, measures a row when
// it is built or its content changes, and follows the newest row while the person is at the
// bottom. Scrolled up, new content leaves the list where it is and a round go-to-latest button
// (with a blue dot for unseen content) shows at the bottom right.
class ChatList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ChatList(bool compact, QWidget *parent = nullptr);
    ~ChatList() override;

    void setRows(QList<ChatListRow> rows);
    // Takes the new content of the one row with `row.key` (a reply that grew), leaving every
    // other row as it is; false when the list has no such row.
    bool updateRow(ChatListRow row);
    void setSpacing(int spacing) { m_spacing = spacing; }
    void setHorizontalPadding(int padding) { m_padding = padding; }
    void setTopInset(int inset);
    void setBottomInset(int inset);
    // Rows fade out over `band` points from the top (the top inset and a little more): what
    // stands there is not seen, so a row that must be seen whole is kept below it.
    void setFadedTop(int band);
    // The height free of the faded top and of the bottom inset.
    int room() const;
    // The follow key and the count of the person's messages, as the chat view computes them.
    void setFollowKey(const QList<int> &key);
    void setPersonWrote(int count);

    bool atBottom() const { return m_tracker.atBottom(); }
    bool unseen() const { return m_unseen; }
    bool latestButtonShown() const;
    void goToLatest();
    void scrollToEnd();

    // What is built now, for tests and benchmarks.
    int builtCount() const { return int(m_built.size()); }
    QWidget *rowWidget(const QString &key) const { return m_built.value(key); }
    int contentHeight() const { return m_total; }
    qint64 measureCount() const { return m_measures; }
    // How many rows the list was handed, in whole lists or one at a time.
    qint64 rowsGiven() const { return m_rowsGiven; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Entry
    {
        ChatListRow row;
        int height = 0;
        int width = -1; // the width it was measured at; -1: not measured
    };

    void relayout(bool scrolled = false);
    // Rows fade out under the faded top and vanish under the bottom inset (a field over them).
    void updateMask();
    int rowHeight(const Entry &entry) const;
    void measure(Entry &entry, QWidget *widget, int width);
    // A row whose content changed since `shown` is measured again and its widget shows the new
    // content, or is made again.
    void takeContent(Entry &entry, quintptr shown, const ChatListRow &row);
    FollowTracker::Spot spot() const;
    void trackSpot();
    void setAtBottom(bool atBottom);
    void updateButton();

    bool m_compact;
    QList<Entry> m_entries;
    QHash<QString, QWidget *> m_built;
    int m_spacing = 8;
    int m_padding = 2;
    int m_top = 0;
    int m_bottom = 0;
    int m_fadedTop = 0;
    int m_room = -1;
    int m_total = 0;
    int m_content = 0;
    bool m_laying = false;
    qint64 m_measures = 0;
    qint64 m_rowsGiven = 0;

    FollowTracker m_tracker;
    FollowTracker::Spot m_spot;
    QTimer m_scrollEnd;
    QList<int> m_key;
    bool m_hasKey = false;
    int m_personWrote = -1;
    bool m_unseen = false;
    LatestButton *m_button;
};
