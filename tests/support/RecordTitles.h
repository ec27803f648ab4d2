#pragma once

#include <QStringList>

// The titles of records (to-dos, routines, archive entries…), in their order.
template<class List>
QStringList titles(const List &records)
{
    QStringList out;
    for (const auto &record : records)
        out.append(record.title);
    return out;
}
