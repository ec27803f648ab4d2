#include "app/OpenAtLogin.h"

#include "app/MoveGate.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"

namespace {

const QString kFollowsKey = QStringLiteral("loginItemFollowsOmbrel");

} // namespace

OpenAtLogin::OpenAtLogin(LoginItems &items, QString executablePath)
    : m_items(items)
    , m_executable(std::move(executablePath))
{
}

LoginItems::Status OpenAtLogin::status() const
{
    return m_items.status();
}

bool OpenAtLogin::setOpenAtLogin(bool on, QString *error)
{
    QString reason;
    const bool ok = on ? m_items.registerApp(&reason) : m_items.unregisterApp(&reason);
    if (!ok)
        logLine(QStringLiteral("login item change failed: ") + reason);
    if (error)
        *error = reason;
    return ok;
}

void OpenAtLogin::fixLoginItem()
{
    if (LaunchHooks::settingsSuite())
        return;
    // The build tree counts as installed for the move question, but a login item must not be
    // pointed at a developer's build.
    const MoveGate::Place place = MoveGate::placeOf(m_executable);
    if (place == MoveGate::Place::elsewhere || place == MoveGate::Place::buildTree)
        return;
    Defaults &suite = Defaults::suite();
    if (suite.boolean(kFollowsKey))
        return;
    // Stored first, so the fix-up runs at most once per settings domain even when it fails.
    suite.setBoolean(kFollowsKey, true);
    if (status() != LoginItems::Status::enabled)
        return;
    QString ignored;
    m_items.unregisterApp(&ignored);
    setOpenAtLogin(true);
}
