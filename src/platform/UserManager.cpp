#include "platform/UserManager.h"

#include "platform/AppLibrary.h"

#include <QFileInfo>

namespace UserManager {

// D-Bus stays unloaded where no session bus is named. Without the library there is no manager:
// the caller holds its limits another way, so nothing is said.
Started startScope(const Scope &scope)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return {};
    using Start = Started (*)(const Scope &);
    static const auto start = [] {
        QString why;
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return reinterpret_cast<Start>(AppLibrary::openEntry(
            AppLibrary::candidates(self, QLatin1String(AppLibrary::userManagerFileName)), AppLibrary::userScopeSymbol, &why));
    }();
    return start ? start(scope) : Started();
}

} // namespace UserManager
