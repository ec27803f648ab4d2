/*
 * Turns slots into stored text and back, and starts what they point to. The slots are loaded once,
 * from the settings or else from the installed defaults, and then served from m_slots. A change
 * made through setSlot goes to m_slots first, then to listeners, and last to the settings. Desktop
 * entries are looked up afresh for each name or icon, so those follow what is on disk.
 */
#include "tools/media/MediaShortcuts.h"

#include "platform/AppIdentity.h"
#include "platform/AppLauncher.h"
#include "platform/Defaults.h"
#include "platform/DesktopEntries.h"
#include "platform/UrlOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const QString kKey = QStringLiteral("mediaShortcuts");

// The first folder with a readable file of that name decides, so the order of applicationFolders()
// sets which entry wins.
std::optional<DesktopEntry> entryFor(const QString &desktopId)
{
    for (const QString &folder : applicationFolders()) {
        QString relative = desktopId;
        // Ids of sub-folders join them with "-"; the plain file is the common case.
        QFile file(folder + QLatin1Char('/') + relative);
        if (file.open(QIODevice::ReadOnly))
            return parseDesktopEntry(file.readAll(), desktopId);
    }
    return std::nullopt;
}

} // namespace

QString MediaShortcuts::Target::entry() const
{
    switch (kind) {
    case Kind::app: return QStringLiteral("app:") + value;
    case Kind::appAt: return QStringLiteral("path:") + value;
    case Kind::site: return QStringLiteral("site:") + value + QLatin1Char('|') + url;
    }
    return {};
}

MediaShortcuts::MediaShortcuts(AppLauncher &launcher, UrlOpener &opener, QObject *parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_opener(opener)
{
}

void MediaShortcuts::readSlots() const
{
    if (m_slots)
        return;
    Slots read;
    if (auto stored = Defaults::suite().stringList(kKey)) {
        // Always yields three slots: a shorter stored list is padded with empty ones, further
        // entries are ignored, and text that does not parse leaves its slot empty rather than
        // moving the others up.
        for (int i = 0; i < 3; ++i)
            read.append(i < stored->size() ? parseEntry(stored->at(i)) : std::nullopt);
    } else {
        // The defaults are cached but not stored, so the next start picks again from the apps
        // installed then. With Spotify as the only app present, the slots are Spotify, YouTube and
        // YouTube Music. Both sites count as available, so at most one slot stays empty.
        for (const Target &target : availableDefaults()) {
            if (read.size() < 3)
                read.append(target);
        }
        while (read.size() < 3)
            read.append(std::nullopt);
    }
    m_slots = read;
}

const MediaShortcuts::Slots &MediaShortcuts::targets() const
{
    readSlots();
    return *m_slots;
}

// The order is the priority, since readSlots takes the first three that are available.
QList<MediaShortcuts::Target> MediaShortcuts::defaultTargets()
{
    QList<Target> out;
    const auto app = [&out](const char *identifier) {
        // An app with no Linux build is not offered.
        if (auto id = AppIdentity::linuxDesktopId(QString::fromLatin1(identifier)))
            out.append(Target::app(*id));
    };
    app("com.apple.Music");
    app("com.spotify.client");
    out.append(Target::site(QStringLiteral("YouTube"), QStringLiteral("https://www.youtube.com")));
    app("com.apple.TV");
    app("com.apple.podcasts");
    out.append(Target::site(QStringLiteral("YouTube Music"), QStringLiteral("https://music.youtube.com")));
    return out;
}

bool MediaShortcuts::isAvailable(const Target &target) const
{
    switch (target.kind) {
    case Target::Kind::app: return m_launcher.isInstalled(target.value);
    case Target::Kind::appAt: return QFileInfo::exists(target.value);
    case Target::Kind::site: return true;
    }
    return false;
}

QList<MediaShortcuts::Target> MediaShortcuts::availableDefaults() const
{
    QList<Target> out;
    for (const Target &target : defaultTargets()) {
        if (isAvailable(target))
            out.append(target);
    }
    return out;
}

std::optional<MediaShortcuts::Target> MediaShortcuts::parseEntry(const QString &text)
{
    if (text.startsWith(QLatin1String("app:")))
        return Target::app(text.mid(4));
    if (text.startsWith(QLatin1String("path:")))
        return Target::appAt(text.mid(5));
    if (text.startsWith(QLatin1String("site:"))) {
        QString rest = text.mid(5);
        // Extra bars before the title or the address are skipped, so "site:||A||u" gives title A
        // and address u. An entry missing either part is refused.
        while (rest.startsWith(QLatin1Char('|')))
            rest.remove(0, 1);
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0)
            return std::nullopt;
        const QString title = rest.left(bar);
        QString url = rest.mid(bar + 1);
        while (url.startsWith(QLatin1Char('|')))
            url.remove(0, 1);
        if (title.isEmpty() || url.isEmpty())
            return std::nullopt;
        return Target::site(title, url);
    }
    return std::nullopt;
}

// Changes the slots in memory only; setSlot does the writing. The list is taken as it is and needs
// three entries, because setSlot indexes up to 2. Equal slots emit nothing.
void MediaShortcuts::setTargets(const Slots &targets)
{
    if (targets == this->targets())
        return;
    m_slots = targets;
    Q_EMIT targetsChanged();
}

void MediaShortcuts::setSlot(int index, const std::optional<Target> &target)
{
    if (index < 0 || index > 2)
        return;
    Slots next = targets();
    next[index] = target;
    setTargets(next);
    // Written even when the slot did not change, which fixes defaults as the person's own choice.
    // An empty slot is stored as empty text, which matches no prefix and so reads back as empty.
    QStringList entries;
    for (const auto &slot : targets())
        entries.append(slot ? slot->entry() : QString());
    Defaults::suite().setStringList(kKey, entries);
}

MediaShortcuts::Target MediaShortcuts::targetForChosen(const QString &path)
{
    // A desktop file for which desktopIdForPath finds no id falls through and is kept by its path.
    if (path.endsWith(QLatin1String(".desktop"))) {
        if (auto id = desktopIdForPath(path))
            return Target::app(*id);
    }
    return Target::appAt(path);
}

void MediaShortcuts::open(const Target &target)
{
    switch (target.kind) {
    case Target::Kind::app:
        // Checked again here because the app may have been removed since the slot was filled; then
        // nothing happens.
        if (m_launcher.isInstalled(target.value))
            m_launcher.launch(target.value, nullptr);
        break;
    case Target::Kind::appAt:
        // The person picked this program to start.
        if (QFileInfo(target.value).isExecutable() && QFileInfo(target.value).isFile())
            QProcess::startDetached(target.value, {});
        break;
    case Target::Kind::site: {
        const QUrl url(target.url);
        // Only web addresses are passed on; a stored entry with another scheme does nothing.
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            m_opener.open(url);
        break;
    }
    }
}

QString MediaShortcuts::name(const Target &target)
{
    switch (target.kind) {
    case Target::Kind::app:
        if (auto entry = entryFor(target.value); entry && !entry->name.isEmpty())
            return entry->name;
        // MediaRules::playerName relies on getting the id back unchanged when there is no named
        // entry.
        return target.value;
    case Target::Kind::appAt:
        return QFileInfo(target.value).fileName().remove(QStringLiteral(".desktop"));
    case Target::Kind::site:
        return target.value;
    }
    return {};
}

QString MediaShortcuts::iconName(const QString &desktopId)
{
    if (auto entry = entryFor(desktopId))
        return entry->icon;
    return {};
}
