#include "platform/AppLauncher.h"

#include <QByteArray>

// GIO's headers use "signals" as a field name, which Qt's keyword macro would break.
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace {

class GioAppLauncher final : public AppLauncher
{
public:
    bool isInstalled(const QString &desktopId) const override
    {
        GDesktopAppInfo *info = open(desktopId);
        if (!info)
            return false;
        g_object_unref(info);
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
        GError *failure = nullptr;
        const bool ok = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &failure);
        if (!ok && error)
            *error = failure ? QString::fromUtf8(failure->message) : QStringLiteral("could not start");
        if (failure)
            g_error_free(failure);
        g_object_unref(info);
        return ok;
    }

    std::optional<QString> handlerFor(const QString &scheme) const override
    {
        GAppInfo *info = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
        if (!info)
            return std::nullopt;
        const char *id = g_app_info_get_id(info);
        std::optional<QString> result;
        if (id)
            result = QString::fromUtf8(id);
        g_object_unref(info);
        return result;
    }

private:
    static GDesktopAppInfo *open(const QString &desktopId)
    {
        // A path or anything but a plain file name is no desktop id.
        if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')))
            return nullptr;
        return g_desktop_app_info_new(desktopId.toUtf8().constData());
    }
};

} // namespace

std::unique_ptr<AppLauncher> makeSystemAppLauncher()
{
    return std::make_unique<GioAppLauncher>();
}
