#pragma once

#include "agents/ShownCommand.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QTimer>

#include <memory>
#include <vector>

class QTextLayout;

// A command as it will run, read-only: shown with its marks (showingCommand), every line left to
// right and every character in the order it is stored, wrapped at the width, scrolling inside
// when it is taller than its maximum lines. Only the lines in view are laid out at once; the rest
// are laid out a slice at a time while the app is idle, so a command of any length shows at
// once. What the person selects copies as the command itself, not as its marks.
class CommandText final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CommandText(QWidget *parent = nullptr);
    ~CommandText() override;

    void setCommand(const QString &command);
    const QString &command() const { return m_command; }
    // What it shows, marks and all (of a long command, what is marked so far).
    const QString &shownText() const { return m_shown.text; }
    // Marks the whole command now (a long one is marked a piece at a time while idle).
    void prepareAll();

    void setTextFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maxLines; }
    qreal lineHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The height at `width` if it showed at most `lines` lines (0: all).
    int heightForWidth(int width, int lines) const;
    // Whether the text at `width` takes more than `lines` lines, so that it scrolls.
    bool overflows(int width, int lines) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Selecting, in positions of the shown text.
    void select(qsizetype begin, qsizetype end);
    void selectAll();
    // The part of the command the selection stands for, byte for byte.
    QString selectedText() const;
    void copy() const;

    // --- The lines laid out at the current width (tests, benchmarks) -----------------------
    int laidLines() const;
    bool fullyLaid() const;
    // A laid-out line's shown text range and its box in viewport coordinates.
    qsizetype lineStart(int line) const;
    qsizetype lineLength(int line) const;
    QRectF lineRect(int line) const;
    // The line as it is drawn: its text held left to right (one override character before it).
    std::unique_ptr<QTextLayout> drawnLine(int line) const;
    // How many characters were laid out since the view was made (benchmarks).
    qsizetype charactersLaid() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    class Lines;

private:
    Lines &lines() const;
    bool prepareMore();
    void relayout();
    void layMore();
    void updateRange();
    qsizetype positionAt(const QPoint &viewportPoint) const;
    const QTextLayout &drawn(int line) const;

    QString m_command;
    ShownCommand m_shown;
    // The command's characters marked so far, and what is left.
    qsizetype m_prepared = 0;
    qsizetype m_unprepared = 0;
    bool m_complete = true;
    QColor m_color;
    int m_maxLines = 0;
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    bool m_selecting = false;
    mutable std::unique_ptr<Lines> m_lines;
    mutable QHash<int, std::shared_ptr<QTextLayout>> m_drawn;
    QTimer m_idle;
};
