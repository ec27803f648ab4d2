#include "tools/media/MediaPlayers.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>

namespace {

const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

} // namespace

MediaPlayers::MediaPlayers(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
{
    if (!bus.isConnected() || !bus.interface())
        return;
    // Followed before the names are listed: a change in between arrives after the list and
    // applies on top of it, so none is missed. The pattern watches the names' namespace, which
    // the bus takes only without the prefix's last dot.
    m_watcher = new QDBusServiceWatcher(kPrefix.chopped(1) + QLatin1Char('*'), bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &name, const QString &, const QString &newOwner) { ownerChanged(name, newOwner); });
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    for (const QString &name : names.value()) {
        if (name.startsWith(kPrefix))
            m_names.insert(name);
    }
}

void MediaPlayers::ownerChanged(const QString &name, const QString &newOwner)
{
    // The watch's namespace also takes the bare "org.mpris.MediaPlayer2", which is no player.
    if (!name.startsWith(kPrefix))
        return;
    const bool before = anyPlayer();
    if (newOwner.isEmpty())
        m_names.remove(name);
    else
        m_names.insert(name);
    if (anyPlayer() != before)
        Q_EMIT anyPlayerChanged();
}
