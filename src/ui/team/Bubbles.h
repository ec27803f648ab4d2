#pragma once

#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"
#include "team/FileClick.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/team/rows/RowLayout.h"
#include "ui/team/RowActions.h"
#include "ui/team/TranscriptCard.h"
#include "ui/team/TranscriptRows.h"
#include "ui/team/TranscriptSelection.h"
#include "ui/team/VoicePlayback.h"
#include "ui/team/rows/RowPainter.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AgentChat;
class FileReveal;
class PictureLoader;
class QMenu;
class QPainter;
class TeamRoom;
class UrlOpener;

// The transcript of a team chat: the person's bubbles on the right, the members' replies on the
// left, notes, errors and hand-off lines centred, then a typing line for each working member and
// the approval card. Rows are painted, not widgets: each is laid out when it first comes into
// view and again only when its message changes, so a long chat opens and streams quickly.
class Bubbles final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Kind = BubbleKind;

    using AvatarPainter = RowPainter::AvatarPainter;

    Bubbles(AgentChat &chat, bool compact, QWidget *parent = nullptr);
    ~Bubbles() override;

    // Where clicks on files and addresses go; the system's when not set.
    void setOpeners(UrlOpener *opener, FileReveal *reveal);
    void setAvatarPainter(AvatarPainter painter);
    // What plays the person's voice messages; the system's sound output when not set.
    void setRecordingPlayers(RecordingPlayerFactory players);
    // The voice message playing now (its file name in the voice folder), empty when none.
    QString playingVoice() const { return m_voice.playing(); }
    // Room for a header and a composer drawn over the list.
    void setInsets(int top, int bottom);
    PictureLoader &pictures() const { return *m_pictures; }

    // Reads the conversation and the room again; rows whose content is unchanged keep their
    // layout.
    void refresh();
    void scrollToEnd();
    bool followsEnd() const { return m_atEnd; }

    // --- What the rows show (tests, benchmarks and the screenshot read these) -----------------
    int rowCount() const;
    Kind rowKind(int row) const;
    QUuid rowMessage(int row) const;
    // In viewport coordinates.
    QRect rowRect(int row) const;
    // The named spots of a laid-out row, in viewport coordinates: "bubble", "avatar", "name",
    // "addressee", "meta", "tapback", "react", "interrupt", "drop", "copy", "files", "picture:N",
    // "button" (a hand-off's Open or Back), "brief"; an empty rectangle when the row has none.
    QRect spot(int row, const QString &name) const;
    // The texts a row draws, in order.
    QStringList rowTexts(int row) const;
    // What a row was laid out as (its text documents among it), none before it is laid out.
    const RowLayout *rowLayout(int row) const;
    bool rowHasTail(int row) const;
    // Whether text that arrived lately is still fading in.
    bool rowFading(int row) const;
    // How many times rows were laid out since the view was made.
    int layoutsMade() const { return m_layoutsMade; }
    // How many times a row was read again from its message since the view was made.
    int rowsRead() const { return m_rowsRead; }
    ApprovalCard *approvalCard() const { return m_card.card(); }
    // The row's context menu (owned by the caller), none where the row has none.
    QMenu *menuFor(int row);
    // A click at a point of the viewport, as the mouse gives it.
    void clickAt(const QPoint &viewportPoint);
    // Lays out every row now (the screenshot hook, benchmarks).
    void layoutAll();

    // --- Selecting text: a press and drag within one bubble, a double click for a word, a
    // triple click for a paragraph ------------------------------------------------------------
    // The selected text, empty when nothing is selected.
    QString selectedText();
    // The message the selection lies in, or the one last pressed on when nothing is selected.
    std::optional<QUuid> selectedMessage() const;
    // Copies the selection, or the whole message last pressed on when nothing is selected (Ctrl+C).
    void copySelection();

Q_SIGNALS:
    // The person asked to answer a member ("Reply to …").
    void replyRequested(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    using Row = BubbleRow;

    // Streamed text grew one message: only its row is read again.
    void replyGrew(const QUuid &messageID);
    void relayoutGeometry();
    void measure(int row);
    void measureVisible();
    void measureSome();
    std::unique_ptr<RowLayout> build(const Row &row, int width);
    void setHeight(int row, int height);
    int contentWidth() const;
    int rowLeft() const;
    int rowAt(int contentY) const;
    void placeCard();
    void updateScroll(bool keepEnd);
    void openPicker(int row);
    void relayoutVoiceRows(const QString &file);
    void activate(int row, const QPointF &local);
    void tickStreams();
    int rowOfMessage(const QUuid &id) const;
    // The row's layout under a viewport point, with the point in the row's coordinates.
    const RowLayout *layoutAt(const QPoint &point, int &row, QPointF &local) const;
    // The row's selection when it has selected text.
    const RowLayout::Selection *selectionIn(const Row &row) const;
    // What Copy takes from a row: its selected text, else the whole message.
    QString copiedText(int row);
    TeamRoom &room() const;

    AgentChat &m_chat;
    bool m_compact;
    std::vector<Row> m_rows;
    QList<int> m_tops;
    int m_contentHeight = 0;
    int m_topInset = 0;
    int m_bottomInset = 0;
    int m_width = -1;
    bool m_atEnd = true;
    int m_personWrote = 0;
    int m_hoverRow = -1;
    int m_reactingRow = -1;
    int m_layoutsMade = 0;
    int m_rowsRead = 0;
    QSet<QUuid> m_openBriefs;
    QHash<QUuid, qint64> m_copiedUntil;
    TranscriptCard m_card;
    // The height the approval card may take.
    int cardRoom() const;
    void refitCard();
    PictureLoader *m_pictures = nullptr;
    RowPainter m_painter;
    VoicePlayback m_voice;
    RowActions m_actions;
    QTimer m_measureTimer;
    QTimer m_typingTimer;
    QTimer m_streamTimer;
    QTimer m_roomTimer;
    QPointer<TeamRoom> m_room;
    QMetaObject::Connection m_roomConnection;
    QMetaObject::Connection m_replyConnection;
    QElapsedTimer m_clock;

    TranscriptSelection m_selection;
};
