#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One remembered text of the clipboard history (clipboard.json holds a list of them).
struct ClipItem final
{
    QUuid id;
    QString text; // exactly as copied, not trimmed
    QDateTime copiedAt;
    std::optional<QString> appPath; // absent for texts the app copied itself
    bool isPinned = false;
    std::optional<QString> name;

    friend bool operator==(const ClipItem &, const ClipItem &) = default;
};

QJsonObject toJson(const ClipItem &item);
bool fromJson(const QJsonValue &value, ClipItem &item, QString &error);
