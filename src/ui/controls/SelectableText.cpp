#include "ui/controls/SelectableText.h"

#include "ui/assistant/InlineMarkdown.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    updateGeometry();
}

void SelectableText::setMaximumLines(int lines)
{
    m_maxLines = lines;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

void SelectableText::setPlain(const QString &text)
{
    if (toPlainText() == text && document()->blockCount() > 0)
        return;
    setPlainText(text);
    applyBlockFormat();
    updateGeometry();
}

void SelectableText::setStyled(const StyledText &styled)
{
    document()->clear();
    QTextCursor cursor(document());
    QTextCharFormat plain;
    qsizetype at = 0;
    auto insert = [&cursor](const QString &piece, const QTextCharFormat &format) {
        // Line breaks go in as paragraph breaks, so the document keeps every line as typed.
        const QStringList lines = piece.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            if (!lines[i].isEmpty())
                cursor.insertText(lines[i], format);
        }
    };
    for (const StyledRun &run : styled.runs) {
        if (run.start > at)
            insert(styled.text.mid(at, run.start - at), plain);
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
        insert(styled.text.mid(run.start, run.length), format);
        at = run.start + run.length;
    }
    if (at < styled.text.size())
        insert(styled.text.mid(at), plain);
    applyBlockFormat();
    updateGeometry();
}

void SelectableText::applyBlockFormat()
{
    if (m_lineSpacing <= 0)
        return;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
}

int SelectableText::heightForWidth(int width) const
{
    QTextDocument *doc = document();
    if (doc->textWidth() != width)
        doc->setTextWidth(width);
    int h = int(std::ceil(doc->size().height()));
    if (m_maxLines > 0) {
        const int cap = int(std::ceil(QFontMetricsF(font()).lineSpacing() * m_maxLines));
        h = std::min(h, cap);
    }
    return std::max(h, 1);
}

int SelectableText::idealWidth() const
{
    // The widest line with no wrapping at all.
    QTextDocument *doc = document();
    const qreal was = doc->textWidth();
    doc->setTextWidth(-1);
    const int ideal = int(std::ceil(doc->idealWidth()));
    doc->setTextWidth(was);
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
    document()->setTextWidth(viewport()->width());
}
