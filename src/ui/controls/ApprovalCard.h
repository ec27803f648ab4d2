#pragma once

#include "agents/ChatRecords.h"

#include <QWidget>

#include <functional>

class PillButton;
class QLabel;
class CommandText;

// A tool use waiting for the person: who asks, the whole detail (what will run, shown as
// CommandText shows it: marked, left to right, wrapped; a long one scrolls inside the card with a
// scroll bar and a line giving its length, never cut, and copies as it runs), the plain title
// under it, and Deny / Allow (and Allow All when offered). It owns no state and calls only its
// actions.
class ApprovalCard final : public QWidget
{
    Q_OBJECT

public:
    // Lines of detail shown before the detail scrolls inside the card.
    static constexpr int detailLines = 8;
    // Lines of detail the card keeps however little room it has.
    static constexpr int fewestDetailLines = 2;

    ApprovalCard(const ChatApproval &approval, const QString &who, std::function<void()> allowAll,
                 std::function<void(bool)> answer, QWidget *parent = nullptr);

    const ChatApproval &approval() const { return m_approval; }
    CommandText *detailView() const { return m_detail; }
    // The length line under a detail that scrolls; hidden while the detail fits.
    QLabel *lengthLine() const { return m_length; }

    // The height the card may take where it is shown (the list's height free of what covers
    // it): a long detail shows fewer lines, down to fewestDetailLines, so that the asker line,
    // the start of what runs and the buttons are all in view at once. 0: no limit.
    void setRoom(int room);
    int room() const { return m_room; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChatApproval m_approval;
    CommandText *m_detail = nullptr;
    QLabel *m_length = nullptr;
    int m_room = 0;
};
