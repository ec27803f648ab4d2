#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDBusConnection;
class QObject;

// The system's package manager, for the few packages a feature can add by itself. Whether the
// person may install them is the system's to ask (its own prompt). Callbacks run on the
// receiver's thread, and not at all once it is gone.
class PackageInstaller
{
public:
    struct Package
    {
        QString name;
        QString id; // the package manager's own id of this version
        QString summary;
        friend bool operator==(const Package &, const Package &) = default;
    };

    virtual ~PackageInstaller() = default;
    // Packages not installed whose names contain `text`; an empty list when none or on failure.
    virtual void searchNames(const QString &text, QObject *receiver,
                             std::function<void(const QList<Package> &)> done) = 0;
    // Installs the packages, trusted (signed) ones only; `done` gets true, or false and why.
    virtual void install(const QStringList &packageIds, QObject *receiver,
                         std::function<void(bool, const QString &error)> done) = 0;
};

// PackageKit on that bus (the system bus in the app).
std::unique_ptr<PackageInstaller> makePackageKit(const QDBusConnection &systemBus);
