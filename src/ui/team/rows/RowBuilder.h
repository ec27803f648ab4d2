#pragma once

#include "ui/team/rows/RowLayout.h"

#include <QPointF>
#include <QSizeF>

class PictureLoader;

// The pieces several rows are made of, added to one layout: fills, click areas, pictures,
// a reply's words and code, and the files under a message.
struct RowBuilder final
{
    RowLayout &out;
    PictureLoader &pictures;

    void fill(const QPainterPath &path, const QColor &color);
    void hit(const QRectF &rect, RowLayout::Action action, const QString &arg = {}, const QString &tip = {},
             const QStringList &args = {}, bool hoverOnly = false);
    // A picture at a fixed height: the size it takes.
    QSizeF pictureSize(const QString &source, qreal height, qreal maxWidth, bool local);
    void picture(const QRectF &rect, const QString &source, const QString &name);
    void photoLabel(const QPointF &at, const QString &label);
    // One shown picture of a reply; returns its height.
    qreal shownPicture(const QPointF &at, const QString &alt, const QString &target, qreal height, qreal maxWidth,
                       int index);
    // Words and code of a reply, cut at fences, their documents added with `docFlags`
    // (RowLayout::DocFlag); returns the size used.
    QSizeF richText(const QPointF &at, const QString &text, qreal size, qreal maxWidth, int docFlags, int &pictureIndex);
    // Files under a message: pictures in a flow, the rest on one line; returns the height.
    qreal madeFiles(const QPointF &at, const QStringList &files, const QString &folder, qreal maxWidth);
};
