#pragma once

#include "agents/TeamMember.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <compare>
#include <memory>
#include <optional>
#include <utility>

class QTextDocument;

// One transcript row laid out: what to draw, where clicks go, its named spots and the texts it
// shows, all in the row's own coordinates. The view paints it and reads clicks from it.
struct RowLayout final
{
    struct Item
    {
        enum Type { Fill, Dashed, Doc, Text, Symbol, Picture, Placeholder, Avatar, Hairline };
        Type type = Fill;
        QRectF rect;
        QPainterPath path;
        QColor color;
        std::shared_ptr<QTextDocument> doc;
        int stream = -1;
        QString text;
        QFont font;
        int flags = 0;
        QString source;
        std::optional<TeamMember> member;
        bool working = false;
        bool hoverOnly = false;
        // A document the person can select text in.
        bool selectable = false;
    };
    enum class Action { none, url, file, reveal, sendNow, drop, react, copy, toggle, openChat, voice };
    struct Hit
    {
        QRectF rect;
        Action action = Action::none;
        QString arg;
        QStringList args;
        QString tip;
        bool hoverOnly = false;
        std::shared_ptr<QTextDocument> doc; // links inside
    };
    // A text document of the row where it lies.
    struct PlacedDocument
    {
        QRectF rect;
        std::shared_ptr<QTextDocument> doc;
    };
    // A place in the row's selectable text: which of its selectable documents (in drawing
    // order) and where in it. Positions stay meaningful while a streamed reply grows, as its
    // documents only grow at their ends.
    struct TextSpot
    {
        int doc = 0;
        int pos = 0;
        friend auto operator<=>(const TextSpot &, const TextSpot &) = default;
    };
    struct Selection
    {
        TextSpot anchor;
        TextSpot focus;
        bool isEmpty() const { return anchor == focus; }
        TextSpot from() const { return std::min(anchor, focus); }
        TextSpot to() const { return std::max(anchor, focus); }
    };
    enum DocFlag { Streams = 1, Selectable = 2 };

    QList<Item> items;
    QList<Hit> hits;
    QHash<QString, QRectF> spots;
    QStringList texts;
    QSet<QString> sources;
    QList<int> streamCounts;
    bool tail = false;
    int height = 0;

    void add(Item item) { items.append(std::move(item)); }
    void addText(const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                 int flags = Qt::AlignLeft | Qt::AlignVCenter);
    void addSymbol(const QRectF &rect, const QString &name, const QColor &color, bool hoverOnly = false);
    // Returns the document's stream index, -1 when it does not stream. `flags` are DocFlags.
    int addDoc(const QPointF &at, std::shared_ptr<QTextDocument> doc, const QColor &color, int flags);

    // Takes over what a part laid out at its own origin drew, its hits, texts and pictures,
    // moved by `shift`; its spots stay behind unless placed too.
    void place(const RowLayout &part, const QPointF &shift);
    void placeSpots(const RowLayout &part, const QPointF &shift);

    // The row's text documents in drawing order, in row coordinates.
    QList<PlacedDocument> documents() const;

    // --- Selecting text: points in row coordinates ---------------------------------------------
    QList<PlacedDocument> selectableDocuments() const;
    // Whether a press there starts a selection: on the bubble that holds the selectable text,
    // or on the text itself where there is no bubble.
    bool startsSelection(const QPointF &point) const;
    // The text place nearest to a point anywhere, so a drag past the text's ends or out of the
    // row still selects up to them. None when the row has no selectable text.
    std::optional<TextSpot> nearestText(const QPointF &point) const;
    // The word, or the paragraph, around a place.
    Selection wordAt(const TextSpot &spot) const;
    Selection paragraphAt(const TextSpot &spot) const;
    // The part of one selectable document that a selection covers, as [start, end); empty when
    // it covers none. Places past a document's end (the text shrank) are taken as its end.
    std::pair<int, int> selectedRange(const Selection &selection, int doc) const;
    // The selected words as plain text, one document's part after another on its own line.
    QString selectedText(const Selection &selection) const;
};
