/*
 * Searches for and installs packages by talking to PackageKit over D-Bus. Each request makes its
 * own Transaction, which asks the service for a remote transaction, subscribes to that object's
 * signals and only then starts the method on it. Packages and error text gather in the object
 * while signals arrive. The end comes once, from the service, a failed call or the time-out; it
 * calls the finished callback and schedules the object for deletion.
 */
#include "platform/PackageInstaller.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

const QString kService = QStringLiteral("org.freedesktop.PackageKit");
const QString kTransaction = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Bit fields of PackageKit's enums: the filter "not installed" and the flag "only trusted".
constexpr quint64 kFilterNotInstalled = 1ull << 3;
// The value is 2, as a 64-bit number because the transaction methods take their flags in that
// width.
constexpr quint64 kFlagOnlyTrusted = 1ull << 1;
// Compared with the exit code of the Finished signal. The class passes 0 for failures it detects
// itself, so those can never count as success.
constexpr uint kExitSuccess = 1;
// An install can wait on the person's password and on downloads: generous, yet not forever.
constexpr int kSearchTimeoutMs = 60 * 1000;
constexpr int kInstallTimeoutMs = 30 * 60 * 1000;

// One transaction: its signals are heard until Finished, or until the time-out ends it.
class Transaction final : public QObject
{
    Q_OBJECT

public:
    // The receiver becomes the parent. If it is destroyed first, the transaction goes with it and
    // the finished callback is not called, so callers may capture the receiver in it.
    Transaction(const QDBusConnection &bus, QObject *receiver)
        : QObject(receiver)
        , m_bus(bus)
    {
    }

    // Set this before calling run(): end() calls it at most once, and skips it when it is empty.
    std::function<void(uint exit, const QString &error)> finished;
    QList<PackageInstaller::Package> packages;

    // Creates the transaction, then calls `method` on it with `arguments`.
    void run(const QString &method, const QVariantList &arguments, int timeoutMs)
    {
        // The clock starts before the transaction is created, so the limit spans the creation, the
        // method call and the wait for Finished. If the transaction has ended but is not yet
        // deleted, m_ended makes a late time-out harmless.
        QTimer::singleShot(timeoutMs, this, [this] { end(0, QStringLiteral("The package manager did not answer in time")); });
        const QDBusMessage create = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/PackageKit"),
                                                                   kService, QStringLiteral("CreateTransaction"));
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(create), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method, arguments] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
            if (reply.isError()) {
                end(0, QStringLiteral("The package manager is not available: ") + reply.error().message());
                return;
            }
            const QString path = reply.value().path();
            // The three subscriptions must come before the method call below, since the service
            // may send results as soon as the method starts. They need the path from the reply, so
            // they cannot be made earlier.
            m_bus.connect(kService, path, kTransaction, QStringLiteral("Package"), this,
                          SLOT(onPackage(uint, QString, QString)));
            m_bus.connect(kService, path, kTransaction, QStringLiteral("ErrorCode"), this, SLOT(onError(uint, QString)));
            m_bus.connect(kService, path, kTransaction, QStringLiteral("Finished"), this, SLOT(onFinished(uint, uint)));
            QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kTransaction, method);
            call.setArguments(arguments);
            auto *started = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
            connect(started, &QDBusPendingCallWatcher::finished, this, [this, started] {
                started->deleteLater();
                // A reply without an error means only that the work was accepted. The outcome
                // arrives later through onFinished, so nothing ends here on success.
                if (started->isError())
                    end(0, started->error().message());
            });
        });
    }

private Q_SLOTS:
    void onPackage(uint, const QString &id, const QString &summary)
    {
        // A package id has parts separated by semicolons, and section 0 to 0 keeps the first:
        // "foo;1.2;x86_64;repo" gives the name "foo". The whole id is kept too, because install()
        // needs it.
        packages.append({id.section(QLatin1Char(';'), 0, 0), id, summary});
    }
    // The text is only stored, as the transaction is not over until Finished. With several errors,
    // the last one is reported.
    void onError(uint, const QString &details) { m_error = details; }
    void onFinished(uint exit, uint) { end(exit, m_error); }

private:
    void end(uint exit, const QString &error)
    {
        // The time-out, a failed call and Finished can each come here. The first one decides, and
        // later ones must not call the callback again.
        if (m_ended)
            return;
        m_ended = true;
        if (finished)
            finished(exit, error);
        // Deletion is deferred because this runs inside one of the object's own slots or lambdas,
        // and the callback above may still be reading the packages.
        deleteLater();
    }

    QDBusConnection m_bus;
    QString m_error;
    bool m_ended = false;
};

class PackageKit final : public PackageInstaller
{
public:
    explicit PackageKit(const QDBusConnection &bus)
        : m_bus(bus)
    {
    }

    void searchNames(const QString &text, QObject *receiver, std::function<void(const QList<Package> &)> done) override
    {
        auto *transaction = new Transaction(m_bus, receiver);
        transaction->finished = [transaction, done](uint exit, const QString &) {
            // A failed search gives an empty list, the same as one without matches; its error text
            // is dropped. The raw pointer is valid here because only the transaction itself calls
            // this, before its deletion.
            done(exit == kExitSuccess ? transaction->packages : QList<Package>{});
        };
        // fromValue keeps the filter a 64-bit unsigned number, which the method's signature
        // requires. The search text goes as a list of one entry.
        transaction->run(QStringLiteral("SearchNames"), {QVariant::fromValue(kFilterNotInstalled), QStringList{text}},
                         kSearchTimeoutMs);
    }

    void install(const QStringList &packageIds, QObject *receiver,
                 std::function<void(bool, const QString &)> done) override
    {
        auto *transaction = new Transaction(m_bus, receiver);
        transaction->finished = [done](uint exit, const QString &error) {
            // On success the error text is left out, even if an ErrorCode signal came during the
            // install. On failure the caller always gets a text that is not empty.
            if (exit == kExitSuccess)
                done(true, QString());
            else
                done(false, error.isEmpty() ? QStringLiteral("The package could not be installed") : error);
        };
        transaction->run(QStringLiteral("InstallPackages"), {QVariant::fromValue(kFlagOnlyTrusted), packageIds},
                         kInstallTimeoutMs);
    }

private:
    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<PackageInstaller> makePackageKit(const QDBusConnection &systemBus)
{
    return std::make_unique<PackageKit>(systemBus);
}

#include "PackageInstaller.moc"
