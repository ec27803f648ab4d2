#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One file on the tray: the person's own file, or a copy the app keeps in "Tray Files".
struct TrayItem final
{
    QUuid id;
    QString path; // absolute, without "." or ".." components
    std::optional<QByteArray> bookmark;
    bool isOwnedCopy = false;
    QDateTime addedAt;

    friend bool operator==(const TrayItem &, const TrayItem &) = default;
};

QJsonObject toJson(const TrayItem &item);
bool fromJson(const QJsonValue &value, TrayItem &item, QString &error);
class JsonWriter;
class JsonFormReader;
void writeJson(JsonWriter &writer, const TrayItem &item);
bool readJson(JsonFormReader &reader, TrayItem &item);
