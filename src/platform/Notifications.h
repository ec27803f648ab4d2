#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

struct NotificationRequest
{
    QString identifier;
    QString title;
    QString body;
    bool playsSound = true; // the default notification sound

    friend bool operator==(const NotificationRequest &, const NotificationRequest &) = default;
};

// The desktop's notifications. They cannot be scheduled: a caller posts each one when it falls due.
class Notifications
{
public:
    virtual ~Notifications() = default;

    // Whether notifications can be shown; answered later, on the main thread.
    virtual void requestAuthorization(std::function<void(bool granted)> answer) = 0;
    // Shows a notification now; one with the identifier of a shown one replaces it.
    virtual void post(const NotificationRequest &request) = 0;
    // Withdraws the shown notifications with these identifiers.
    virtual void remove(const QStringList &identifiers) = 0;
    // Plays a named alert sound in the app ("Glass"), for when no notification will sound.
    virtual void playSound(const QString &name) = 0;
};

// How an alert sound ("Glass") plays here: canberra-gtk-play with the freedesktop sound theme's
// id for it, else paplay with the theme's file; none when neither player (or, for paplay, the
// theme) is installed.
struct AlertSoundCommand
{
    QString program;
    QStringList arguments;
};
std::optional<AlertSoundCommand> alertSoundCommand(const QString &name);

// freedesktop notifications (org.freedesktop.Notifications) on the session bus, or on `bus`.
// They need no permission: authorised once the service answers.
std::unique_ptr<Notifications> makeSystemNotifications();
std::unique_ptr<Notifications> makeSystemNotifications(const QDBusConnection &bus);
