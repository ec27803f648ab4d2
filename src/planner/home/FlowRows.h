#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

// One row of a flow of items laid out left to right.
struct FlowRow
{
    QList<int> indices;
    qreal width = 0;
    qreal height = 0;

    friend bool operator==(const FlowRow &, const FlowRow &) = default;
};

// Breaks items of the given ideal sizes into rows no wider than `maxWidth`, `spacing` apart;
// an item wider than the maximum gets a row of its own, at full size.
QList<FlowRow> flowRows(const QList<QSizeF> &sizes, qreal maxWidth, qreal spacing);
// The flow's size: the proposed width when there is one (else the widest row) and the rows'
// heights with `spacing` between them.
QSizeF flowSize(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth, qreal spacing);
