#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

// The file manager's bus object: records the items it is asked to show. Register it at
// "/org/freedesktop/FileManager1" with its slots exported.
class FakeFileManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId);
};
