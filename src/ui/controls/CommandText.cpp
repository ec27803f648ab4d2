#include "ui/controls/CommandText.h"

#include "ui/controls/DarkMenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Left-to-right override: after it every character is laid out left to right as stored, without
// mirroring. The shown text has no overrides of its own (they are shown as marks).
constexpr QChar kOverride(0x202D);
// A paragraph is laid out this many characters at a time, so a long one costs only its start.
constexpr qsizetype kWindow = 2048;
// What one idle slice of laying out may take of the app's thread.
constexpr qint64 kSliceMs = 6;
// A long command is marked this many characters at a time, at a place where marking the pieces
// apart gives what marking it whole gives.
constexpr qsizetype kPiece = 32768;

// Between two printable ASCII characters, not both letters or digits: no run of white space,
// marks or look-alike letters, no word and no line crosses it.
bool apartAt(const QString &text, qsizetype at)
{
    const auto plain = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; };
    const QChar before = text.at(at - 1), after = text.at(at);
    return plain(before) && plain(after) && !(before.isLetterOrNumber() && after.isLetterOrNumber());
}

QTextOption wrapping(bool wrap)
{
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

// Whether some font on this computer has a glyph for `c` (asked once per code point).
bool anyFontDraws(char32_t c, const QFont &font)
{
    static QHash<char32_t, bool> known;
    if (const auto it = known.constFind(c); it != known.constEnd())
        return *it;
    bool draws = QFontMetricsF(font).inFontUcs4(c);
    if (!draws) {
        // Not in the text's own font: laid out, it takes a fallback font when one has it.
        QTextLayout layout(QString::fromUcs4(&c, 1), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        draws = !runs.isEmpty();
        for (const QGlyphRun &run : runs)
            draws = draws && !run.glyphIndexes().contains(0);
    }
    known.insert(c, draws);
    return draws;
}

} // namespace

// The shown text's lines at one width, laid out from the start as far as asked.
class CommandText::Lines
{
public:
    struct Line
    {
        qsizetype start;
        qsizetype length;
        qreal y;
        qreal height;
    };

    // `text` may grow at its end until `complete`; `unprepared` is what the command still holds
    // beyond it.
    Lines(const QString &text, const bool &complete, const qsizetype &unprepared, const QFont &font, int width)
        : m_text(text)
        , m_complete(complete)
        , m_unprepared(unprepared)
        , m_font(font)
        , m_width(std::max(width, 1))
        , m_lineHeight(QFontMetricsF(font).height())
    {
    }

    int width() const { return m_width; }
    bool done() const { return m_done; }
    qreal height() const { return m_height; }
    qsizetype laid() const { return m_laid; }
    const std::vector<Line> &lines() const { return m_lines; }

    // Lays out lines until there are `count` of them (0: no limit), they reach `bottom`, the
    // deadline passes or the text ends.
    void layTo(size_t count, qreal bottom, const QElapsedTimer *clock = nullptr, qint64 ms = 0)
    {
        while (!m_done && (count == 0 || m_lines.size() < count) && m_height < bottom) {
            if (!layWindow())
                break;
            if (clock && clock->elapsed() >= ms)
                break;
        }
    }

    // Height of the lines laid out so far plus a guess for the rest, from what was laid.
    qreal estimatedHeight() const
    {
        if (m_done || m_lines.empty())
            return m_done ? m_height : m_lineHeight;
        const qreal perCharacter = m_height / qreal(std::max<qsizetype>(m_pos, 1));
        return m_height + perCharacter * qreal(end() - m_pos + m_unprepared);
    }

private:
    // A final line feed ends the last line; it starts no empty one.
    qsizetype end() const
    {
        return m_complete && m_text.endsWith(QLatin1Char('\n')) ? m_text.size() - 1 : m_text.size();
    }

    // False when nothing could be laid out before more text is prepared.
    bool layWindow()
    {
        const qsizetype m_end = end();
        if (m_paraEnd < m_pos || m_provisional) {
            m_paraEnd = m_text.indexOf(QLatin1Char('\n'), m_pos);
            m_provisional = false;
            if (m_paraEnd < 0 || m_paraEnd > m_end) {
                m_paraEnd = m_end;
                // The paragraph may go on in text not prepared yet.
                m_provisional = !m_complete;
            }
        }
        if (m_provisional && m_paraEnd - m_pos < kWindow)
            return false;
        if (m_pos == m_paraEnd) {
            add(m_pos, 0, m_lineHeight);
            nextParagraph();
            return true;
        }
        const qsizetype n = std::min(kWindow, m_paraEnd - m_pos);
        const bool last = m_pos + n >= m_paraEnd && !m_provisional;
        QTextLayout layout(kOverride + QStringView(m_text).mid(m_pos, n).toString(), m_font);
        layout.setTextOption(wrapping(true));
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(m_width);
        layout.endLayout();
        m_laid += n;
        const int count = layout.lineCount();
        // The window's last line may have been cut by the window's end: laid again next time.
        const int keep = last || count <= 1 ? count : count - 1;
        qsizetype start = m_pos;
        for (int k = 0; k < keep; ++k) {
            const QTextLine line = layout.lineAt(k);
            const qsizetype end = k == count - 1 ? m_pos + n : m_pos + std::clamp<qsizetype>(line.textStart() + line.textLength() - 1, 0, n);
            if (end <= start)
                continue;
            add(start, end - start, line.height());
            start = end;
        }
        if (start == m_pos) {
            // Nothing fit: the window is one line.
            add(m_pos, n, m_lineHeight);
            start = m_pos + n;
        }
        m_pos = start;
        if (m_pos >= m_paraEnd && !m_provisional)
            nextParagraph();
        return true;
    }

    void add(qsizetype start, qsizetype length, qreal height)
    {
        m_lines.push_back({start, length, m_height, height});
        m_height += height;
    }

    void nextParagraph()
    {
        if (m_complete && m_paraEnd >= end()) {
            m_done = true;
            m_pos = end();
            return;
        }
        m_pos = m_paraEnd + 1;
    }

    const QString &m_text;
    const bool &m_complete;
    const qsizetype &m_unprepared;
    bool m_provisional = false;
    QFont m_font;
    int m_width;
    qreal m_lineHeight;
    qsizetype m_pos = 0;
    qsizetype m_paraEnd = -1;
    qsizetype m_laid = 0;
    qreal m_height = 0;
    bool m_done = false;
    std::vector<Line> m_lines;
};

CommandText::CommandText(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setCursor(Qt::IBeamCursor);
    m_color = palette().color(QPalette::Text);
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &CommandText::layMore);
}

CommandText::~CommandText() = default;

void CommandText::setCommand(const QString &command)
{
    m_command = command;
    m_shown = ShownCommand();
    m_prepared = 0;
    m_unprepared = command.size();
    m_complete = false;
    m_anchor = m_cursor = 0;
    // The start now, the rest while the app is idle.
    prepareMore();
    relayout();
    updateGeometry();
}

bool CommandText::prepareMore()
{
    if (m_complete)
        return false;
    qsizetype end = std::min(m_command.size(), m_prepared + kPiece);
    while (end < m_command.size() && !apartAt(m_command, end))
        ++end;
    const QFont shownFont = font();
    const ShownCommand piece = showingCommand(m_command.mid(m_prepared, end - m_prepared),
                                              [shownFont](char32_t c) { return anyFontDraws(c, shownFont); });
    m_shown.text += piece.text;
    m_shown.from.reserve(m_shown.from.size() + piece.from.size());
    m_shown.to.reserve(m_shown.to.size() + piece.to.size());
    for (size_t i = 0; i < piece.from.size(); ++i) {
        m_shown.from.push_back(piece.from[i] + m_prepared);
        m_shown.to.push_back(piece.to[i] + m_prepared);
    }
    m_prepared = end;
    m_unprepared = m_command.size() - end;
    m_complete = end >= m_command.size();
    return true;
}

void CommandText::prepareAll()
{
    while (prepareMore()) {
    }
}

void CommandText::setTextFont(const QFont &font)
{
    setFont(font);
    if (!m_command.isEmpty())
        setCommand(m_command);
}

void CommandText::setTextColor(const QColor &color)
{
    m_color = color;
    viewport()->update();
}

void CommandText::setMaximumLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateGeometry();
}

qreal CommandText::lineHeight() const
{
    return QFontMetricsF(font()).height();
}

CommandText::Lines &CommandText::lines() const
{
    const int width = std::max(viewport()->width(), 1);
    if (!m_lines || m_lines->width() != width) {
        m_lines = std::make_unique<Lines>(m_shown.text, m_complete, m_unprepared, font(), width);
        m_drawn.clear();
    }
    return *m_lines;
}

void CommandText::relayout()
{
    m_lines.reset();
    m_drawn.clear();
    updateRange();
    viewport()->update();
}

void CommandText::layMore()
{
    QElapsedTimer clock;
    clock.start();
    // Marked a piece at a time, each laid out as it comes.
    if (!m_complete)
        prepareMore();
    lines().layTo(0, std::numeric_limits<qreal>::max(), &clock, kSliceMs);
    updateRange();
}

void CommandText::updateRange()
{
    Lines &laid = lines();
    laid.layTo(0, verticalScrollBar()->value() + viewport()->height() + lineHeight());
    const int total = int(std::ceil(laid.estimatedHeight()));
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(viewport()->height(), 1));
    bar->setSingleStep(std::max(1, int(std::lround(lineHeight()))));
    bar->setRange(0, std::max(0, total - viewport()->height()));
    if ((!laid.done() || !m_complete) && !m_idle.isActive())
        m_idle.start();
}

int CommandText::heightForWidth(int width, int lines) const
{
    Lines measured(m_shown.text, m_complete, m_unprepared, font(), width);
    measured.layTo(lines > 0 ? size_t(lines) : 0, std::numeric_limits<qreal>::max());
    // A slice lays out more lines than asked for at once: only the first ones count.
    const auto &laid = measured.lines();
    if (lines <= 0 || laid.size() <= size_t(lines))
        return std::max(1, int(std::ceil(measured.height())));
    const Lines::Line &last = laid[size_t(lines) - 1];
    return std::max(1, int(std::ceil(last.y + last.height)));
}

bool CommandText::overflows(int width, int lines) const
{
    if (lines <= 0)
        return false;
    Lines measured(m_shown.text, m_complete, m_unprepared, font(), width);
    measured.layTo(size_t(lines) + 1, std::numeric_limits<qreal>::max());
    // What is not marked yet follows the lines laid out.
    return measured.lines().size() > size_t(lines) || (!m_complete && !measured.done());
}

int CommandText::heightForWidth(int width) const
{
    return heightForWidth(width, m_maxLines);
}

QSize CommandText::sizeHint() const
{
    const int w = width() > 0 ? width() : 200;
    return {w, heightForWidth(w)};
}

QSize CommandText::minimumSizeHint() const
{
    // One line: the height at the width it is given comes from heightForWidth. A minimum measured
    // at some other width (a narrow one before the card is placed) would leave empty rows under
    // a short command.
    return {10, int(std::ceil(lineHeight()))};
}

int CommandText::laidLines() const
{
    return int(lines().lines().size());
}

bool CommandText::fullyLaid() const
{
    return m_complete && lines().done();
}

qsizetype CommandText::lineStart(int line) const
{
    return lines().lines().at(size_t(line)).start;
}

qsizetype CommandText::lineLength(int line) const
{
    return lines().lines().at(size_t(line)).length;
}

QRectF CommandText::lineRect(int line) const
{
    const Lines::Line &l = lines().lines().at(size_t(line));
    return QRectF(0, l.y - verticalScrollBar()->value(), drawn(line).lineAt(0).naturalTextWidth(), l.height);
}

qsizetype CommandText::charactersLaid() const
{
    return m_lines ? m_lines->laid() : 0;
}

std::unique_ptr<QTextLayout> CommandText::drawnLine(int line) const
{
    const Lines::Line &l = lines().lines().at(size_t(line));
    QString text = QStringView(m_shown.text).mid(l.start, l.length).toString();
    // A line ends at its paragraph's break, not with it.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    auto layout = std::make_unique<QTextLayout>(kOverride + text, font());
    layout->setTextOption(wrapping(false));
    layout->beginLayout();
    QTextLine only = layout->createLine();
    if (only.isValid())
        only.setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

const QTextLayout &CommandText::drawn(int line) const
{
    auto it = m_drawn.find(line);
    if (it == m_drawn.end()) {
        if (m_drawn.size() > 512)
            m_drawn.clear();
        it = m_drawn.insert(line, std::shared_ptr<QTextLayout>(drawnLine(line).release()));
    }
    return **it;
}

void CommandText::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const int top = verticalScrollBar()->value();
    Lines &laid = lines();
    laid.layTo(0, top + event->rect().bottom() + 1);
    const auto &all = laid.lines();
    auto first = std::upper_bound(all.begin(), all.end(), qreal(top + event->rect().top()),
                                  [](qreal y, const Lines::Line &l) { return y < l.y + l.height; });
    const qsizetype selBegin = std::min(m_anchor, m_cursor), selEnd = std::max(m_anchor, m_cursor);
    p.setPen(m_color);
    for (auto it = first; it != all.end() && it->y < top + event->rect().bottom() + 1; ++it) {
        const int index = int(it - all.begin());
        const QTextLayout &layout = drawn(index);
        QList<QTextLayout::FormatRange> selections;
        const qsizetype from = std::max(selBegin, it->start), to = std::min(selEnd, it->start + it->length);
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from - it->start) + 1;
            range.length = int(to - from);
            range.format.setBackground(palette().highlight());
            range.format.setForeground(palette().highlightedText());
            selections.append(range);
        }
        layout.draw(&p, QPointF(0, it->y - top), selections);
    }
}

void CommandText::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void CommandText::scrollContentsBy(int, int)
{
    // What comes into view is laid out first; the range follows what is known.
    updateRange();
    viewport()->update();
}

qsizetype CommandText::positionAt(const QPoint &point) const
{
    Lines &laid = lines();
    const qreal y = point.y() + verticalScrollBar()->value();
    laid.layTo(0, y + 1);
    const auto &all = laid.lines();
    if (all.empty() || y < 0)
        return 0;
    auto it = std::upper_bound(all.begin(), all.end(), y, [](qreal at, const Lines::Line &l) { return at < l.y + l.height; });
    if (it == all.end())
        return m_shown.text.size();
    const int index = int(it - all.begin());
    const int x = drawn(index).lineAt(0).xToCursor(point.x());
    qsizetype length = it->length;
    if (length > 0 && m_shown.text.at(it->start + length - 1) == QLatin1Char('\n'))
        --length;
    return it->start + std::clamp<qsizetype>(x - 1, 0, length);
}

void CommandText::select(qsizetype begin, qsizetype end)
{
    m_anchor = std::clamp<qsizetype>(begin, 0, m_shown.text.size());
    m_cursor = std::clamp<qsizetype>(end, 0, m_shown.text.size());
    viewport()->update();
}

void CommandText::selectAll()
{
    prepareAll();
    select(0, m_shown.text.size());
}

QString CommandText::selectedText() const
{
    return m_shown.source(m_command, std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

void CommandText::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void CommandText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier)
        m_cursor = at;
    else
        m_anchor = m_cursor = at;
    m_selecting = true;
    viewport()->update();
}

void CommandText::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return;
    const QPoint at = event->position().toPoint();
    // Dragging past an edge scrolls on.
    if (at.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - verticalScrollBar()->singleStep());
    else if (at.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + verticalScrollBar()->singleStep());
    m_cursor = positionAt(at);
    viewport()->update();
}

void CommandText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    // Selected text is offered to a middle click, as text views on this desktop do.
    if (QClipboard *clipboard = QGuiApplication::clipboard(); clipboard && clipboard->supportsSelection() && m_anchor != m_cursor)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void CommandText::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A word: the run of characters other than white space around the point.
    const qsizetype at = positionAt(event->position().toPoint());
    const QString &text = m_shown.text;
    qsizetype begin = at, end = at;
    while (begin > 0 && !text.at(begin - 1).isSpace())
        --begin;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    select(begin, end);
}

void CommandText::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CommandText::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    styleDarkMenu(&menu);
    QAction *copyAction = menu.addAction(QStringLiteral("Copy"));
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    copyAction->setEnabled(m_anchor != m_cursor);
    QAction *all = menu.addAction(QStringLiteral("Select All"));
    connect(all, &QAction::triggered, this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}
