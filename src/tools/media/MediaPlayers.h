#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

class QDBusServiceWatcher;

// Whether a media player is on a bus: the names under "org.mpris.MediaPlayer2.", listed once and
// then followed from the bus's owner changes of those names alone, never polled. Without a
// connected bus it cannot tell, and counts a player as there.
class MediaPlayers final : public QObject
{
    Q_OBJECT

public:
    explicit MediaPlayers(const QDBusConnection &bus, QObject *parent = nullptr);

    bool anyPlayer() const { return !m_watcher || !m_names.isEmpty(); }

signals:
    void anyPlayerChanged();

private:
    void ownerChanged(const QString &name, const QString &newOwner);

    QDBusServiceWatcher *m_watcher = nullptr;
    QSet<QString> m_names;
};
