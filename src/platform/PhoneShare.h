#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class QDBusConnection;

// The phones paired with this computer that files can be sent to.
class PhoneShare
{
public:
    struct Phone
    {
        QString id;
        QString name;
        friend bool operator==(const Phone &, const Phone &) = default;
    };

    virtual ~PhoneShare() = default;
    // The paired phones that are reachable now; none when the service is not running.
    virtual QList<Phone> phones() = 0;
    virtual bool send(const QString &phoneId, const QList<QUrl> &files) = 0;
};

// KDE Connect's daemon on the session bus and its share plugin.
std::unique_ptr<PhoneShare> makeSystemPhoneShare();
std::unique_ptr<PhoneShare> makeSystemPhoneShare(const QDBusConnection &bus);
