/*
 * Shows desktop notifications through the freedesktop notification service and plays alert sounds
 * by starting an external player. Bus calls are asynchronous, so state changes when the event loop
 * brings a reply or signal. The capabilities answer decides whether later bodies are escaped; the
 * reply to a post yields the server's id, stored under the caller's identifier so that a later
 * post replaces that notification and a removal can close it. A closing signal from the server
 * drops the entry again. Sounds share none of this state.
 */
#include "platform/Notifications.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The freedesktop sound theme's names for the alert sounds the app asks for.
QString soundThemeId(const QString &name)
{
    // The match is exact and case-sensitive: "Glass" becomes "complete", while "glass", an empty
    // name or another name becomes "bell".
    if (name == QLatin1String("Glass"))
        return QStringLiteral("complete");
    return QStringLiteral("bell");
}

class FreedesktopNotifications final : public QObject, public Notifications
{
    Q_OBJECT

public:
    explicit FreedesktopNotifications(const QDBusConnection &bus)
        : m_bus(bus)
    {
        // Subscribing in the constructor comes before a first post, so a close signal for it
        // cannot be missed. This connect overload takes the slot as a string, which is why
        // onClosed must stay a slot with exactly (uint, uint).
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
    }

    void requestAuthorization(std::function<void(bool)> answer) override
    {
        const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                 QStringLiteral("GetCapabilities"));
        // The watcher is a child of this object and the object is also the connection's context.
        // If it is destroyed before the reply arrives, the lambda does not run and the answer
        // callback is not called.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, answer = std::move(answer)](QDBusPendingCallWatcher *w) {
                    w->deleteLater();
                    const QDBusPendingReply<QStringList> reply = *w;
                    if (reply.isError()) {
                        logLine(QStringLiteral("notifications are not available: ") + reply.error().message());
                        // On an error m_bodyMarkup keeps its earlier value, so later posts go on
                        // escaping or not as before.
                        answer(false);
                        return;
                    }
                    // A server that does not list the capability gets bodies unescaped from here
                    // on; otherwise it would show "&lt;" literally where the text had "<".
                    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                    answer(true);
                });
    }

    void post(const NotificationRequest &request) override
    {
        QVariantMap hints;
        if (request.playsSound)
            hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
        // A server that reads markup would otherwise take "<" and "&" in a title as markup.
        const QString body = m_bodyMarkup ? request.body.toHtmlEscaped() : request.body;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        // The second argument is the id to replace. An identifier not in m_shown sends 0, which
        // asks for a new notification; if the server answers 7, the next post under that
        // identifier sends 7 and updates it in place. The order and the types must match the
        // Notify signature, hence 0u. The final -1 leaves the display time to the server.
        call << QStringLiteral("Ombrel") << m_shown.value(request.identifier, 0u) << QString() << request.title << body
             << QStringList() << hints << -1;
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, identifier = request.identifier](QDBusPendingCallWatcher *w) {
                    w->deleteLater();
                    const QDBusPendingReply<uint> reply = *w;
                    if (reply.isError()) {
                        logLine(QStringLiteral("could not post a notification: ") + reply.error().message());
                        return;
                    }
                    // The id exists only once the server has replied. Inserting overwrites an
                    // older id, so each identifier maps to the latest one.
                    m_shown.insert(identifier, reply.value());
                });
    }

    void remove(const QStringList &identifiers) override
    {
        for (const QString &identifier : identifiers) {
            const auto it = m_shown.find(identifier);
            // Identifiers that were not shown, or were already closed, are skipped without a bus
            // call.
            if (it == m_shown.end())
                continue;
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                               QStringLiteral("CloseNotification"));
            call << it.value();
            m_bus.asyncCall(call);
            // The entry goes at once, without waiting for the server. The close signal that
            // follows finds no match in onClosed and changes nothing. The id must be read from the
            // iterator before this erase.
            m_shown.erase(it);
        }
    }

    void playSound(const QString &name) override
    {
        const std::optional<AlertSoundCommand> command = alertSoundCommand(name);
        if (!command) {
            logLine(QStringLiteral("could not play the sound %1: no sound player is installed").arg(name));
            return;
        }
        // Owned by this object, so a player still running when it goes is ended with it.
        auto *player = new QProcess(this);
        // Only input and output are discarded. Standard error stays piped, because the finished
        // handler reads it for the log.
        player->setStandardInputFile(QProcess::nullDevice());
        player->setStandardOutputFile(QProcess::nullDevice());
        // A player that could not play (no audio device, no sound server) says why in the log.
        connect(player, &QProcess::finished, player, [player, name](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0) {
                const QString why = outputAsOneLine(QString::fromUtf8(player->readAllStandardError()));
                // The name and the program are filled in by one call, so a "%3" inside a name is
                // not taken for a placeholder. A failure reads like "could not play the sound
                // Glass: paplay ended with 1: reason", and without the last part if nothing was
                // printed.
                logLine(QStringLiteral("could not play the sound %1: %2 ended with %3%4")
                            .arg(name, QFileInfo(player->program()).fileName())
                            .arg(code)
                            .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why));
            }
            player->deleteLater();
        });
        connect(player, &QProcess::errorOccurred, player, [player, name](QProcess::ProcessError error) {
            // A program that does not start gives no finished signal, so this handler has to log
            // and delete. A crash does reach the finished handler, and acting on it here too would
            // report it twice.
            if (error != QProcess::FailedToStart)
                return;
            logLine(QStringLiteral("could not play the sound %1: %2 did not start").arg(name, player->program()));
            player->deleteLater();
        });
        player->start(command->program, command->arguments);
    }

private Q_SLOTS:
    void onClosed(uint id, uint /*reason*/)
    {
        // The map is keyed by the caller's identifier, so finding a server id takes a scan. An id
        // that is not in the map leaves it unchanged. The return directly after the erase matters,
        // as the iterator is no longer valid.
        for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
            if (it.value() == id) {
                m_shown.erase(it);
                return;
            }
        }
    }

private:
    QDBusConnection m_bus;
    // Caller's identifier to server id, for notifications whose post was answered and which have
    // not been removed or reported closed since.
    QHash<QString, uint> m_shown;
    bool m_bodyMarkup = true; // until the server says otherwise, assume it reads markup
};

} // namespace

std::optional<AlertSoundCommand> alertSoundCommand(const QString &name)
{
    const QString id = soundThemeId(name);
    // For "Glass" this gives /usr/share/sounds/freedesktop/stereo/complete.oga. Only the paplay
    // branch uses it: canberra-gtk-play takes the id and finds the file itself.
    const QString themeFile = QStringLiteral("/usr/share/sounds/freedesktop/stereo/%1.oga").arg(id);
    if (const QString canberra = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play")); !canberra.isEmpty())
        return AlertSoundCommand{canberra, {QStringLiteral("--id"), id}};
    if (const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
        !paplay.isEmpty() && QFileInfo::exists(themeFile))
        return AlertSoundCommand{paplay, {themeFile}};
    // Reached as well when paplay is installed but the theme's file is not there. Both programs
    // are looked up on each call, so one installed while the app runs is found next time.
    return std::nullopt;
}

std::unique_ptr<Notifications> makeSystemNotifications()
{
    return makeSystemNotifications(QDBusConnection::sessionBus());
}

std::unique_ptr<Notifications> makeSystemNotifications(const QDBusConnection &bus)
{
    return std::make_unique<FreedesktopNotifications>(bus);
}

#include "Notifications.moc"
