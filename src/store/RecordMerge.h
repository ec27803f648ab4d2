#pragma once

#include "store/Json.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// The changes we made to a list of records since `base` (the list last read or written), made
// again on the list another process wrote meanwhile (`theirs`), by the records' ids:
// - a record we removed is removed;
// - a record we changed keeps each field we changed and takes every other field from theirs; one
//   they removed stays removed;
// - a record we added is added before the next of our records that the result holds (at the end
//   when none follows), unless theirs has its id already;
// - when we reordered the records, the ones both hold take our order, in the places they hold in
//   theirs; records only they hold keep their places.
// What they changed and we did not is kept as they wrote it. A record type joins by having an
// `id` and the JSON pair toJson/fromJson.
namespace RecordMerge {

// Each field we changed since base, on their record; ours whole when that does not decode.
template<class T>
T mergedRecord(const T &base, const T &ours, const T &theirs)
{
    if (theirs == base)
        return ours;
    const QJsonObject baseFields = toJson(base);
    const QJsonObject ourFields = toJson(ours);
    QJsonObject merged = toJson(theirs);
    QSet<QString> keys;
    for (auto it = baseFields.begin(); it != baseFields.end(); ++it)
        keys.insert(it.key());
    for (auto it = ourFields.begin(); it != ourFields.end(); ++it)
        keys.insert(it.key());
    for (const QString &key : std::as_const(keys)) {
        if (ourFields.value(key) == baseFields.value(key))
            continue;
        if (ourFields.contains(key))
            merged.insert(key, ourFields.value(key));
        else
            merged.remove(key);
    }
    T record{};
    QString error;
    if (!fromJson(merged, record, error))
        return ours;
    return record;
}

template<class T>
QHash<QUuid, const T *> byId(const QList<T> &list)
{
    QHash<QUuid, const T *> index;
    index.reserve(list.size());
    for (const T &item : list) {
        if (!index.contains(item.id))
            index.insert(item.id, &item);
    }
    return index;
}

// The ids of `list` that `other` holds too, in the order of `list`.
template<class T>
QList<QUuid> sharedOrder(const QList<T> &list, const QHash<QUuid, const T *> &other)
{
    QList<QUuid> order;
    for (const T &item : list) {
        if (other.contains(item.id))
            order.append(item.id);
    }
    return order;
}

template<class T>
bool hasRepeatedIds(const QList<T> &list)
{
    QSet<QUuid> seen;
    for (const T &item : list) {
        if (seen.contains(item.id))
            return true;
        seen.insert(item.id);
    }
    return false;
}

template<class T>
QList<T> merge(const QList<T> &base, const QList<T> &ours, const QList<T> &theirs)
{
    if (ours == base)
        return theirs;
    if (theirs == base || theirs == ours)
        return ours;
    const auto baseById = byId(base);
    const auto ourById = byId(ours);

    QList<T> result;
    result.reserve(theirs.size() + ours.size());
    QSet<QUuid> held;
    for (const T &item : theirs) {
        const T *was = baseById.value(item.id);
        const T *mine = ourById.value(item.id);
        if (was && !mine)
            continue;
        result.append(was && mine && !(*mine == *was) ? mergedRecord(*was, *mine, item) : item);
        held.insert(item.id);
    }

    for (qsizetype i = 0; i < ours.size(); ++i) {
        const T &item = ours.at(i);
        if (baseById.contains(item.id) || held.contains(item.id))
            continue;
        qsizetype place = result.size();
        for (qsizetype next = i + 1; next < ours.size() && place == result.size(); ++next) {
            if (!held.contains(ours.at(next).id))
                continue;
            for (qsizetype at = 0; at < result.size(); ++at) {
                if (result.at(at).id == ours.at(next).id) {
                    place = at;
                    break;
                }
            }
        }
        result.insert(place, item);
        held.insert(item.id);
    }

    // Our order, when we changed it; repeated ids give no one order to follow.
    if (sharedOrder(base, ourById) != sharedOrder(ours, baseById) && !hasRepeatedIds(ours)
        && !hasRepeatedIds(result)) {
        QList<qsizetype> places;
        QHash<QUuid, T> records;
        for (qsizetype at = 0; at < result.size(); ++at) {
            if (ourById.contains(result.at(at).id)) {
                places.append(at);
                records.insert(result.at(at).id, result.at(at));
            }
        }
        qsizetype next = 0;
        for (const T &item : ours) {
            if (records.contains(item.id))
                result[places.at(next++)] = records.value(item.id);
        }
    }
    return result;
}

} // namespace RecordMerge
