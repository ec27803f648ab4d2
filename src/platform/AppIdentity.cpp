/*
 * Translates application identifiers into desktop-file ids through two hashes built on first use.
 * table() joins the three constant tables and serves desktopId(), which falls back to its input;
 * mediaTable() holds the media rows alone and serves linuxDesktopId(), which reports a miss
 * instead. The music and browser lists pass through that second lookup, so a kMedia row decides
 * whether an identifier contributes to them. desktopIdsForAppName() matches display names against
 * its own table and uses neither hash.
 */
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

// Media players and browsers with a Linux build (or the desktop's own app of that kind).
constexpr Pair kMedia[] = {
    {"com.spotify.client", "spotify.desktop"},
    {"com.apple.Music", "org.gnome.Rhythmbox3.desktop"},
    {"com.apple.iTunes", "org.gnome.Music.desktop"},
    {"com.tidal.desktop", "tidal-hifi.desktop"},
    {"io.cider.cider", "cider.desktop"},
    {"com.apple.TV", "org.gnome.Totem.desktop"},
    {"com.apple.podcasts", "org.gnome.Podcasts.desktop"},
    {"com.apple.Safari", "org.gnome.Epiphany.desktop"},
    {"com.google.Chrome", "google-chrome.desktop"},
    {"com.brave.Browser", "brave-browser.desktop"},
    {"com.microsoft.edgemac", "microsoft-edge.desktop"},
};

// In the order the media views list them.
constexpr const char *kMusicApps[] = {"com.spotify.client", "com.apple.Music", "com.apple.iTunes", "com.amazon.music",
                                      "com.deezer.deezer-desktop", "com.tidal.desktop", "com.coppertino.Vox",
                                      "com.swinsian.Swinsian", "io.cider.cider", "com.kapeli.Doppler"};
// A name without a kMedia row is skipped by browsers(): company.thebrowser.Browser has none, so
// four of these five yield an id.
constexpr const char *kBrowsers[] = {"com.apple.Safari", "com.google.Chrome", "company.thebrowser.Browser",
                                     "com.brave.Browser", "com.microsoft.edgemac"};

const QHash<QString, QString> &mediaTable()
{
    // Built once by the first caller, with concurrent first calls waiting for it; after that the
    // map is only read, so references and iterators into it stay valid.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Pair &p : kMedia)
            m.insert(QString::fromLatin1(p.identifier), QString::fromLatin1(p.desktopId));
        return m;
    }();
    return map;
}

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
        // Inserting replaces the value of an existing key, so an identifier listed in two tables
        // would take the later one's desktop id: AI clients over media, media over password
        // managers.
        m.insert(mediaTable());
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
            // Several identifiers can share one desktop file: the three rows for 1password.desktop
            // give one entry, at the place of the first.
            if (!out.contains(id))
                out.append(id);
        }
        // Password managers with no counterpart in the table.
        out << QStringLiteral("org.gnome.World.Secrets.desktop") << QStringLiteral("org.keepassxc.KeePassXC.desktop");
        // The last id appended is already there from the table; the first occurrence is the one
        // kept, which leaves twelve entries.
        out.removeDuplicates();
        return out;
    }();
    return ids;
}

QString AppIdentity::desktopId(const QString &identifier)
{
    // The match is exact and case-sensitive. A desktop id is not a key, so it passes through:
    // firefox.desktop gives firefox.desktop.
    return table().value(identifier, identifier);
}

std::optional<QString> AppIdentity::linuxDesktopId(const QString &identifier)
{
    const auto found = mediaTable().constFind(identifier);
    // Both calls return the same static map, which makes the iterators comparable. Rows of the
    // other two tables miss here: com.bitwarden.desktop gives nothing, though desktopId() maps it.
    if (found == mediaTable().constEnd())
        return std::nullopt;
    return *found;
}

QStringList AppIdentity::musicApps()
{
    QStringList out;
    for (const char *identifier : kMusicApps) {
        // Five of the ten names have a kMedia row, so five ids come out, spotify.desktop first and
        // cider.desktop last.
        if (auto id = linuxDesktopId(QString::fromLatin1(identifier)))
            out.append(*id);
    }
    return out;
}

QStringList AppIdentity::browsers()
{
    QStringList out;
    for (const char *identifier : kBrowsers) {
        if (auto id = linuxDesktopId(QString::fromLatin1(identifier)))
            out.append(*id);
    }
    // Browsers of this platform with no other name.
    out << QStringLiteral("firefox.desktop") << QStringLiteral("firefox-esr.desktop")
        << QStringLiteral("chromium.desktop");
    return out;
}

QString AppIdentity::spotify()
{
    // Dereferenced without a check, so kMedia must keep its com.spotify.client row; reading an
    // empty optional is undefined behaviour.
    return *linuxDesktopId(QStringLiteral("com.spotify.client"));
}

// Apps agents name by their Mac names, with the desktop apps that stand in for them here, the
// likeliest first.
QStringList AppIdentity::desktopIdsForAppName(const QString &name)
{
    struct Named
    {
        const char *name;
        std::initializer_list<const char *> desktopIds;
    };
    static const Named kNamed[] = {
        {"Safari", {"org.gnome.Epiphany.desktop", "firefox-esr.desktop", "firefox.desktop", "chromium.desktop"}},
        {"TextEdit", {"org.gnome.TextEditor.desktop", "org.gnome.gedit.desktop", "org.kde.kwrite.desktop",
                      "org.xfce.mousepad.desktop", "mousepad.desktop", "pluma.desktop", "xed.desktop"}},
        {"Google Chrome", {"google-chrome.desktop"}},
    };
    QStringList out;
    for (const Named &n : kNamed) {
        // The whole name must match, in any case: "safari" gives four ids, "Chrome" gives none.
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) != 0)
            continue;
        for (const char *id : n.desktopIds)
            out.append(QString::fromLatin1(id));
    }
    return out;
}
