#include "platform/AppIdentity.h"

#include <QHash>

namespace {

struct Pair
{
    const char *identifier;
    const char *desktopId;
};

// Password managers: their own identifiers and the desktop files their Linux builds install.
constexpr Pair kPasswordManagers[] = {
    {"com.apple.Passwords", "org.gnome.seahorse.Application.desktop"},
    {"com.apple.keychainaccess", "org.kde.kwalletmanager5.desktop"},
    {"com.1password.1password", "1password.desktop"},
    {"com.agilebits.onepassword7", "1password.desktop"},
    {"com.agilebits.onepassword-osx", "1password.desktop"},
    {"com.bitwarden.desktop", "bitwarden.desktop"},
    {"com.lastpass.LastPass", "lastpass.desktop"},
    {"com.dashlane.Dashlane", "dashlane.desktop"},
    {"com.dashlane.dashlanephonefinal", "dashlane.desktop"},
    {"org.keepassxc.keepassxc", "org.keepassxc.KeePassXC.desktop"},
    {"me.proton.pass.electron", "proton-pass.desktop"},
    {"com.nordpass.macos.NordPass", "nordpass.desktop"},
    {"in.sinew.Enpass-Desktop", "enpass.desktop"},
    {"com.sinew.Enpass-Desktop", "enpass.desktop"},
    {"com.mseven.msecure", "msecure.desktop"},
};

// The AI clients and the terminal Claude Code runs in.
constexpr Pair kAIClients[] = {
    {"com.anthropic.claudefordesktop", "claude-desktop.desktop"},
    {"com.apple.Terminal", "org.gnome.Terminal.desktop"},
    {"com.openai.codex", "codex.desktop"},
    {"com.openai.chat", "chatgpt.desktop"},
};

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Pair &p : kPasswordManagers)
            m.insert(QString::fromLatin1(p.identifier), QString::fromLatin1(p.desktopId));
        for (const Pair &p : kAIClients)
            m.insert(QString::fromLatin1(p.identifier), QString::fromLatin1(p.desktopId));
        return m;
    }();
    return map;
}

} // namespace

const QStringList &AppIdentity::passwordManagers()
{
    static const QStringList ids = [] {
        QStringList out;
        for (const Pair &p : kPasswordManagers) {
            const QString id = QString::fromLatin1(p.desktopId);
            if (!out.contains(id))
                out.append(id);
        }
        // Password managers with no counterpart in the table.
        out << QStringLiteral("org.gnome.World.Secrets.desktop") << QStringLiteral("org.keepassxc.KeePassXC.desktop");
        out.removeDuplicates();
        return out;
    }();
    return ids;
}

QString AppIdentity::desktopId(const QString &identifier)
{
    return table().value(identifier, identifier);
}
