#include "ui/controls/SelectableText.h"

#include "ui/controls/InlineMarkdown.h"
#include "ui/controls/PathBreaks.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

SelectableText::SelectableText(QWidget *parent)
    : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent;"));
    viewport()->setCursor(Qt::IBeamCursor);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (opensLink(url))
            QDesktopServices::openUrl(url);
    });
}

bool SelectableText::opensLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

void SelectableText::setTextColor(const QColor &color)
{
    m_color = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::Link, QColor(110, 170, 255));
    setPalette(palette);
}

void SelectableText::setTextFont(const QFont &font)
{
    setFont(font);
    document()->setDefaultFont(font);
    forget();
    updateGeometry();
}

void SelectableText::forget()
{
    m_ideal = -1;
    m_idealFloor = 0;
    m_measuredWidth = -1;
    m_measuredHeight = -1;
}

void SelectableText::setMaximumLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    m_measuredWidth = -1;
    m_measuredHeight = -1;
    updateGeometry();
}

qreal SelectableText::lineHeight() const
{
    return QFontMetricsF(font()).lineSpacing();
}

namespace {

// Left-to-right override and its end: inside them every character is laid out left to right as
// stored, without mirroring. Text held this way has no overrides of its own (they are shown as
// marks), so every one in the document is ours.
constexpr QChar kOverride(0x202D);
constexpr QChar kOverrideEnd(0x202C);

QString heldLeftToRight(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (!line.isEmpty())
            line = kOverride + line + kOverrideEnd;
    return lines.join(QLatin1Char('\n'));
}

QString withoutOverrides(QString text)
{
    return text.remove(kOverride).remove(kOverrideEnd);
}

} // namespace

// The text as it stands, without the marks that only lay it out.
QString SelectableText::plainText() const
{
    QString text = toPlainText();
    if (m_leftToRight)
        text = withoutOverrides(text);
    return m_pathBreaks ? PathBreaks::unmarked(text) : text;
}

void SelectableText::setPlain(const QString &given)
{
    const QString text = m_leftToRight ? heldLeftToRight(given) : given;
    if (!m_pathBreaks && toPlainText() == text && document()->blockCount() > 0)
        return;
    m_pathBreaks = false;
    setPlainText(text);
    m_styled = StyledText();
    applyBlockFormat();
    forget();
    updateGeometry();
}

void SelectableText::setPlainBreakingPaths(const QString &text)
{
    const QString shown = PathBreaks::marked(text);
    if (m_pathBreaks && toPlainText() == shown && document()->blockCount() > 0)
        return;
    setPlain(shown);
    m_pathBreaks = shown != text;
}

QMimeData *SelectableText::createMimeDataFromSelection() const
{
    if (!m_leftToRight && !m_pathBreaks)
        return QTextBrowser::createMimeDataFromSelection();
    // What the person copies is what runs, not the marks that lay it out.
    QString text = textCursor().selection().toPlainText();
    if (m_leftToRight)
        text = withoutOverrides(text);
    auto *data = new QMimeData;
    data->setText(m_pathBreaks ? PathBreaks::unmarked(text) : text);
    return data;
}

namespace {

// Line breaks go in as paragraph breaks, so the document keeps every line as typed.
void insertPiece(QTextCursor &cursor, const QString &piece, const QTextCharFormat &format)
{
    const QStringList lines = piece.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        if (!lines[i].isEmpty())
            cursor.insertText(lines[i], format);
    }
}

QTextCharFormat formatOf(const StyledRun &run)
{
    QTextCharFormat format;
    if (run.strong)
        format.setFontWeight(QFont::Bold);
    if (run.emphasis)
        format.setFontItalic(true);
    if (run.strike)
        format.setFontStrikeOut(true);
    if (run.code) {
        format.setFontFamilies({QStringLiteral("monospace")});
        format.setFontFixedPitch(true);
        format.setBackground(QColor(255, 255, 255, 22));
    }
    if (!run.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(run.link);
        format.setForeground(QColor(110, 170, 255));
        format.setFontUnderline(true);
    }
    return format;
}

// The text from `from` on, with its styles, at the cursor.
void insertFrom(QTextCursor &cursor, const StyledText &styled, qsizetype from)
{
    qsizetype at = from;
    for (const StyledRun &run : styled.runs) {
        const qsizetype end = run.start + run.length;
        if (end <= at)
            continue;
        if (run.start > at)
            insertPiece(cursor, styled.text.mid(at, run.start - at), QTextCharFormat());
        const qsizetype begin = std::max(run.start, at);
        insertPiece(cursor, styled.text.mid(begin, end - begin), formatOf(run));
        at = end;
    }
    if (at < styled.text.size())
        insertPiece(cursor, styled.text.mid(at), QTextCharFormat());
}

// Whether `next` only adds text (and styles of that text) at the end of `shown`.
bool onlyAppends(const StyledText &shown, const StyledText &next)
{
    if (shown.text.isEmpty() || !next.text.startsWith(shown.text) || next.runs.size() < shown.runs.size())
        return false;
    for (qsizetype i = 0; i < shown.runs.size(); ++i) {
        const StyledRun &a = shown.runs[i], &b = next.runs[i];
        if (a == b)
            continue;
        // Only the last run may grow, and only when it reached the end of what was shown.
        const bool grows = i == shown.runs.size() - 1 && a.start == b.start && a.strong == b.strong
            && a.emphasis == b.emphasis && a.strike == b.strike && a.code == b.code && a.link == b.link
            && a.start + a.length == shown.text.size() && b.length > a.length;
        if (!grows)
            return false;
    }
    for (qsizetype i = shown.runs.size(); i < next.runs.size(); ++i)
        if (next.runs[i].start < shown.text.size())
            return false;
    return true;
}

} // namespace

void insertStyled(QTextCursor &cursor, const StyledText &styled, qsizetype from)
{
    insertFrom(cursor, styled, from);
}

void SelectableText::setStyled(const StyledText &styled)
{
    m_pathBreaks = false;
    // A reply that streams in only grows at its end: the document takes just the new part, so
    // its layout redoes only the last paragraph.
    if (onlyAppends(m_styled, styled)) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.setCharFormat(QTextCharFormat());
        insertFrom(cursor, styled, m_styled.text.size());
        m_styled = styled;
        const int floor = m_ideal >= 0 ? m_ideal : m_idealFloor;
        forget();
        m_idealFloor = floor;
        updateGeometry();
        return;
    }
    m_styled = styled;
    document()->clear();
    QTextCursor cursor(document());
    insertFrom(cursor, styled, 0);
    applyBlockFormat();
    forget();
    updateGeometry();
}

void SelectableText::applyBlockFormat()
{
    if (m_lineSpacing <= 0 && !m_leftToRight)
        return;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    if (m_lineSpacing > 0)
        format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    if (m_leftToRight)
        format.setLayoutDirection(Qt::LeftToRight);
    cursor.mergeBlockFormat(format);
}

namespace {

// A text longer than this, in a view that shows a few lines, is measured from its start alone.
constexpr int kMeasuredStart = 4096;

} // namespace

std::pair<int, bool> SelectableText::cappedHeight(int width, int lines) const
{
    // Only whether the first lines fill the cap matters: they are laid out from the text's
    // start, and the document itself (laid out once, at the viewport's width) is left alone.
    const qreal cap = lineHeight() * lines;
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    if (m_leftToRight)
        option.setTextDirection(Qt::LeftToRight);
    qreal height = 0;
    int left = kMeasuredStart;
    bool more = false;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (height >= cap - 0.5 || left <= 0) {
            more = true;
            break;
        }
        const QString text = block.text().left(left);
        more = text.size() < block.text().size();
        left -= int(text.size()) + 1;
        QTextLayout layout(text, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (height >= cap - 0.5) {
                more = true;
                break;
            }
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        if (text.isEmpty())
            height += lineHeight();
    }
    return {int(std::ceil(std::min(height, cap))), more || height > cap + 0.5};
}

int SelectableText::heightForWidth(int width, int lines) const
{
    int h = 0;
    if (lines > 0 && document()->characterCount() > kMeasuredStart) {
        h = cappedHeight(width, lines).first;
    } else {
        QTextDocument *doc = document();
        if (doc->textWidth() != width)
            doc->setTextWidth(width);
        h = int(std::ceil(doc->size().height()));
        if (lines > 0)
            h = std::min(h, int(std::ceil(lineHeight() * lines)));
    }
    return std::max(h, 1);
}

bool SelectableText::overflows(int width, int lines) const
{
    if (lines <= 0)
        return false;
    if (document()->characterCount() > kMeasuredStart)
        return cappedHeight(width, lines).second;
    QTextDocument *doc = document();
    if (doc->textWidth() != width)
        doc->setTextWidth(width);
    return doc->size().height() > std::ceil(lineHeight() * lines) + 0.5;
}

int SelectableText::heightForWidth(int width) const
{
    if (width != m_measuredWidth || m_measuredHeight < 0) {
        m_measuredHeight = heightForWidth(width, m_maxLines);
        m_measuredWidth = width;
    }
    return m_measuredHeight;
}

int SelectableText::idealWidth(int enough) const
{
    // The widest line with no wrapping at all (laid out once per text); text that only grew
    // is at least as wide as before, which may already be wide enough for the caller.
    if (m_ideal >= 0)
        return m_ideal;
    if (m_idealFloor >= enough)
        return m_idealFloor;
    QTextDocument *doc = document();
    const qreal was = doc->textWidth();
    doc->setTextWidth(-1);
    const int ideal = int(std::ceil(doc->idealWidth()));
    doc->setTextWidth(was);
    m_ideal = ideal;
    return ideal;
}

QSize SelectableText::sizeHint() const
{
    const int w = width() > 0 ? width() : 200;
    return {w, heightForWidth(w)};
}

QSize SelectableText::minimumSizeHint() const
{
    return {10, heightForWidth(width() > 0 ? width() : 200)};
}

void SelectableText::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    if (document()->textWidth() != viewport()->width())
        document()->setTextWidth(viewport()->width());
}
