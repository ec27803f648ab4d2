#pragma once

#include "ui/controls/InlineMarkdown.h"

#include <QTextBrowser>

#include <limits>
#include <utility>

class QTextCursor;

// Writes the styled text from `from` on at the cursor, with the styles every text view of ours uses.
void insertStyled(QTextCursor &cursor, const StyledText &styled, qsizetype from = 0);


// Read-only text the person can select and copy, sized to its content at any width. Text is
// set as plain text or as styled runs; it is never read as HTML. Links open only for http,
// https and mailto. With a maximum height, longer text scrolls inside the view.
class SelectableText final : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SelectableText(QWidget *parent = nullptr);

    void setPlain(const QString &text);
    // Plain text whose paths wrap only at their slashes; a copy holds the text as given.
    void setPlainBreakingPaths(const QString &text);
    void setStyled(const StyledText &text);
    void setTextColor(const QColor &color);
    void setTextFont(const QFont &font);
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maxLines; }
    // The height of one line of the text's font.
    qreal lineHeight() const;
    void setLineSpacing(qreal points) { m_lineSpacing = points; }
    // Every line laid out left to right, whatever letters it starts with, and every character in
    // the order it is stored, unmirrored, right-to-left letters too (for text that must read as
    // it runs, such as a command). Set it before the text.
    void setLeftToRight(bool leftToRight) { m_leftToRight = leftToRight; }
    // The text as set, without the overrides that hold it left to right.
    QString plainText() const;

    static bool opensLink(const QUrl &url);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The height at `width` if it showed at most `lines` lines (0: all), without changing what
    // it shows.
    int heightForWidth(int width, int lines) const;
    // Whether the text at `width` takes more than `lines` lines, so that it scrolls.
    bool overflows(int width, int lines) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The widest line at no wrapping, for bubbles that hug short text; once it is known to be
    // at least `enough`, that is all the caller learns.
    int idealWidth(int enough = std::numeric_limits<int>::max()) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void applyBlockFormat();
    void forget();
    // The height of a long text's first `lines` lines, laid out apart from the document, and
    // whether more follows them.
    std::pair<int, bool> cappedHeight(int width, int lines) const;

    QColor m_color;
    int m_maxLines = 0;
    qreal m_lineSpacing = 0;
    bool m_leftToRight = false;
    bool m_pathBreaks = false;
    StyledText m_styled;
    mutable int m_ideal = -1;
    int m_idealFloor = 0;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = -1;
};
