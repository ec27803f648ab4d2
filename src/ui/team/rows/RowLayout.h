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

#include <memory>
#include <optional>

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
    // Returns the document's stream index, -1 when it does not stream.
    int addDoc(const QPointF &at, std::shared_ptr<QTextDocument> doc, const QColor &color, bool streams);

    // Takes over what a part laid out at its own origin drew, its hits, texts and pictures,
    // moved by `shift`; its spots stay behind unless placed too.
    void place(const RowLayout &part, const QPointF &shift);
    void placeSpots(const RowLayout &part, const QPointF &shift);

    // The row's text documents in drawing order, in row coordinates.
    QList<PlacedDocument> documents() const;
};
