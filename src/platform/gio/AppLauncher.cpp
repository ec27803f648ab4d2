#include "platform/AppLauncher.h"

#include "platform/gio/Gio.h"

#include <QByteArray>

namespace {

class GioAppLauncher final : public AppLauncher
{
public:
    bool isInstalled(const QString &desktopId) const override
    {
        GDesktopAppInfo *info = open(desktopId);
        if (!info)
            return false;
        Gio::library()->objectUnref(info);
        return true;
    }

    bool launch(const QString &desktopId, QString *error) override
    {
        GDesktopAppInfo *info = open(desktopId);
        if (!info) {
            if (error)
                *error = QStringLiteral("no installed application %1").arg(desktopId);
            return false;
        }
        const Gio &gio = *Gio::library();
        GError *failure = nullptr;
        // A desktop app info is an app info: GIO's checked cast would call into GObject itself.
        const bool ok = gio.appInfoLaunch(reinterpret_cast<GAppInfo *>(info), nullptr, nullptr, &failure);
        if (!ok && error)
            *error = failure ? QString::fromUtf8(failure->message) : QStringLiteral("could not start");
        if (failure)
            gio.errorFree(failure);
        gio.objectUnref(info);
        return ok;
    }

    std::optional<QString> handlerFor(const QString &scheme) const override
    {
        const Gio *gio = Gio::library();
        GAppInfo *info = gio ? gio->appInfoDefaultForUriScheme(scheme.toUtf8().constData()) : nullptr;
        if (!info)
            return std::nullopt;
        const char *id = gio->appInfoId(info);
        std::optional<QString> result;
        if (id)
            result = QString::fromUtf8(id);
        gio->objectUnref(info);
        return result;
    }

private:
    static GDesktopAppInfo *open(const QString &desktopId)
    {
        // A path or anything but a plain file name is no desktop id.
        if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')))
            return nullptr;
        const Gio *gio = Gio::library();
        return gio ? gio->desktopAppInfoNew(desktopId.toUtf8().constData()) : nullptr;
    }
};

} // namespace

std::unique_ptr<AppLauncher> makeSystemAppLauncher()
{
    return std::make_unique<GioAppLauncher>();
}
