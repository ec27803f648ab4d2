/*
 * Adds ready-made pieces to a RowLayout that the caller owns: filled shapes, click areas,
 * pictures, formatted text and lists of files. The larger pieces, richText and madeFiles, walk
 * downwards from a start point, call the small ones for each element and report the space they
 * used, so the caller can go on below. The loader's state for a picture decides both the size it
 * gets and whether it is drawn as a picture, a placeholder or a plain label. Visible items, click
 * areas and named spots are added side by side with the same rect, which keeps them in step.
 */
#include "ui/team/rows/RowBuilder.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "team/MarkdownMedia.h"
#include "team/PictureLoader.h"
#include "ui/controls/InlineMarkdown.h"
#include "ui/controls/RichText.h"
#include "ui/team/rows/RowText.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace RowText;
using Item = RowLayout::Item;
using Hit = RowLayout::Hit;
using Action = RowLayout::Action;

// The item's rect is taken from the path's bounds, so code that measures items by their rect sees
// fills as well.
void RowBuilder::fill(const QPainterPath &path, const QColor &color)
{
    Item item;
    item.type = Item::Fill;
    item.path = path;
    item.color = color;
    item.rect = path.boundingRect();
    out.add(item);
}

void RowBuilder::hit(const QRectF &rect, Action action, const QString &arg, const QString &tip, const QStringList &args,
                     bool hoverOnly)
{
    Hit h;
    h.rect = rect;
    h.action = action;
    h.arg = arg;
    h.args = args;
    h.tip = tip;
    h.hoverOnly = hoverOnly;
    out.hits.append(h);
}

// Until the picture has loaded its own size is unknown and an empty one is passed on, so the frame
// can differ between a layout made before loading and one made after it.
QSizeF RowBuilder::pictureSize(const QString &source, qreal height, qreal maxWidth, bool local)
{
    const bool loaded = pictures.state(source) == PictureLoader::State::loaded;
    return PictureLoader::frame(loaded ? pictures.image(source).size() : QSize(), height, maxWidth, local);
}

// Any state but loaded gives a placeholder in the same rect. The source is recorded either way, so
// the layout also names the pictures it still waits for.
void RowBuilder::picture(const QRectF &rect, const QString &source, const QString &name)
{
    Item item;
    item.rect = rect;
    item.source = source;
    item.type = pictures.state(source) == PictureLoader::State::loaded ? Item::Picture : Item::Placeholder;
    out.add(item);
    out.sources.insert(source);
    out.spots.insert(name, rect);
}

void RowBuilder::photoLabel(const QPointF &at, const QString &label)
{
    const QFont font = Theme::font(11);
    const qreal h = lineHeight(font);
    out.addSymbol(QRectF(at.x(), at.y(), h, h), QStringLiteral("photo"), Theme::tertiaryText());
    out.addText(QRectF(at.x() + h + 4, at.y(), textWidth(font, label) + 2, h), label, font, Theme::tertiaryText());
}

qreal RowBuilder::shownPicture(const QPointF &at, const QString &alt, const QString &target, qreal height, qreal maxWidth,
                   int index)
{
    const QString name = QStringLiteral("picture:%1").arg(index);
    const QUrl url(target);
    // The prefix alone is not enough: a local file named httpd.png also starts with http, but has
    // no host and so goes on to the file check below.
    if (target.startsWith(QStringLiteral("http"), Qt::CaseInsensitive) && url.isValid() && !url.host().isEmpty()) {
        // No check for a failed load here: a web picture that cannot be shown keeps its frame as a
        // placeholder, and the click area still opens the address.
        const QSizeF size = pictureSize(target, height, std::min<qreal>(500, maxWidth), false);
        const QRectF rect(at, size);
        picture(rect, target, name);
        hit(rect, Action::url, target, alt.isEmpty() ? target : alt);
        return size.height();
    }
    const QFileInfo info(target);
    const QString label = alt.isEmpty() ? info.fileName() : alt;
    // Only what decodes as a picture gets a picture view.
    if (info.isFile() && pictures.state(target) != PictureLoader::State::failed) {
        const QSizeF size = pictureSize(target, height, std::min<qreal>(500, maxWidth), true);
        const QRectF rect(at, size);
        picture(rect, target, name);
        hit(rect, Action::file, target, label);
        return size.height();
    }
    photoLabel(at, label);
    // Must be the same font as in photoLabel, since this is the height of the line just drawn
    // there.
    return lineHeight(Theme::font(11));
}

// The caller's pictureIndex goes up with each picture, so several calls on one layout can share a
// counter and keep the spot names apart; a repeated name would replace the earlier spot.
QSizeF RowBuilder::richText(const QPointF &at, const QString &text, qreal size, qreal maxWidth, int docFlags, int &pictureIndex)
{
    const QStringList blocks = RichText::blocks(text);
    qreal y = at.y();
    qreal used = 0;
    bool first = true;
    // Puts 6 between pieces but none before the first. Call it only once a piece is sure to be
    // drawn.
    const auto gap = [&] {
        if (!first)
            y += 6;
        first = false;
    };
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        // Blocks alternate between words and code, so the odd ones are code.
        if (b % 2 == 1) {
            gap();
            auto doc = plainDoc(RichText::codeText(blocks[b]), monoFont(size - 1.5));
            // The panel takes the full width and has 10 of padding at each side and 8 above and
            // below, hence the 20 here and the 16 added to the height. The floor of 1 keeps the
            // text width positive in a very narrow column.
            doc->setTextWidth(std::max<qreal>(1, maxWidth - 20));
            const qreal h = std::ceil(doc->size().height()) + 16;
            fill(continuousRoundedRect(QRectF(at.x(), y, maxWidth, h), 10), QColor(0, 0, 0, int(0.32 * 255)));
            out.addDoc(QPointF(at.x() + 10, y + 8), doc, Theme::text(), docFlags);
            used = maxWidth;
            y += h;
            continue;
        }
        for (const MarkdownMedia::Part &part : MarkdownMedia::parts(blocks[b])) {
            if (part.kind == MarkdownMedia::Part::Kind::picture) {
                gap();
                const qreal h = shownPicture(QPointF(at.x(), y), part.text, part.target, size < 13 ? 120 : 180,
                                             maxWidth, pictureIndex++);
                // shownPicture returns only a height. The item it added last is the picture or the
                // label's text, and its right edge gives the width.
                const QRectF last = out.items.last().rect;
                used = std::max(used, last.right() - at.x());
                y += h;
                continue;
            }
            const QString words = part.text.trimmed();
            // Blank text, such as that between two pictures, is skipped before gap(), so it does
            // not double the space.
            if (words.isEmpty())
                continue;
            gap();
            auto doc = styledDoc(inlineMarkdown(MarkdownMedia::fileLinks(words)), Theme::font(size), 2);
            const QSizeF s = fit(*doc, maxWidth);
            out.addDoc(QPointF(at.x(), y), doc, Theme::text(), docFlags);
            used = std::max(used, s.width());
            y += s.height();
        }
    }
    return {used, y - at.y()};
}

qreal RowBuilder::madeFiles(const QPointF &at, const QStringList &files, const QString &folder, qreal maxWidth)
{
    // Failed pictures are moved before sizes are chosen: if one of two fails, the other counts as
    // a single picture and gets the height of 180. Going backwards keeps the remaining indexes
    // valid, and prepending keeps the moved files in their order.
    MadeFileSplit split = splitMadeFiles(files, folder);
    // A file with a picture's name that does not decode is listed with the others.
    for (qsizetype i = split.pictures.size() - 1; i >= 0; --i) {
        if (pictures.state(split.pictures[i]) == PictureLoader::State::failed)
            split.others.prepend(split.pictures.takeAt(i));
    }
    qreal y = at.y();
    const qreal flowWidth = std::min<qreal>(500, maxWidth);
    if (!split.pictures.isEmpty()) {
        const qreal height = split.pictures.size() == 1 ? 180 : 104;
        qreal x = 0, rowH = 0;
        int index = 0;
        for (const QString &path : split.pictures) {
            const QSizeF size = pictureSize(path, height, flowWidth, true);
            // With a flow of 500 and pictures 200 wide, the first two start at 0 and 206; the
            // third would end at 612, so it wraps. The test for x > 0 lets a picture wider than
            // the flow stand alone without an empty row above it.
            if (x > 0 && x + size.width() > flowWidth) {
                x = 0;
                y += rowH + 6;
                rowH = 0;
            }
            const QRectF rect(at.x() + x, y, size.width(), size.height());
            picture(rect, path, QStringLiteral("file:%1").arg(index++));
            hit(rect, Action::file, path, QFileInfo(path).fileName());
            x += size.width() + 6;
            rowH = std::max(rowH, size.height());
        }
        // The loop adds a row's height only when it wraps, so the last row is counted here.
        y += rowH;
    }
    if (!split.others.isEmpty()) {
        if (!split.pictures.isEmpty())
            y += 6;
        const QFont font = Theme::font(11);
        const qreal h = lineHeight(font);
        QStringList names;
        for (const QString &path : split.others)
            names.append(QFileInfo(path).fileName());
        // Only the drawn line is shortened to fit. The tip and the click's args below keep the
        // full path of every file on it.
        const QString line = QFontMetricsF(font).elidedText(names.join(QStringLiteral(" · ")), Qt::ElideRight,
                                                             maxWidth - h - 4);
        out.addSymbol(QRectF(at.x(), y, h, h), QStringLiteral("doc"), Theme::tertiaryText());
        out.addText(QRectF(at.x() + h + 4, y, textWidth(font, line) + 2, h), line, font, Theme::tertiaryText());
        const QRectF rect(at.x(), y, h + 4 + textWidth(font, line), h);
        hit(rect, Action::reveal, {}, split.others.join(QLatin1Char('\n')), split.others);
        out.spots.insert(QStringLiteral("files"), rect);
        y += h;
    }
    return y - at.y();
}
