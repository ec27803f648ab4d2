#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One calendar meeting; identity is `id` (the event's id, "@" and its start, so occurrences of
// a repeating event differ).
struct Meeting final
{
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    std::optional<QUrl> joinURL;
    std::optional<QColor> color;

    bool operator==(const Meeting &) const = default;
};
