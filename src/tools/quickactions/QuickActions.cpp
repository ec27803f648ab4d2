/*
 * Edits the stored tiles and carries out a clicked one. An edit works on a copy of the list and
 * hands it to commit; the list's own signal then comes back out as itemsChanged. A click goes
 * through run, which passes the value to the opener or launcher, or ends in fail, where the
 * message is kept for a while under the action's id. Installed apps are scanned on a worker thread
 * and stored on the main thread.
 */
#include "tools/quickactions/QuickActions.h"

#include "platform/AppLauncher.h"
#include "platform/DesktopEntries.h"
#include "platform/UrlOpener.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

QString QuickActions::shortcutsUnavailable()
{
    return QStringLiteral("Shortcuts aren't available on this computer");
}

QString QuickActions::linkRefused()
{
    return QStringLiteral("That link can't be opened.");
}

QuickActions::QuickActions(StoredList<QuickAction> &list, UrlOpener &opener, AppLauncher &launcher, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
    , m_launcher(launcher)
    , m_list(list)
{
    // Edits here send no signal themselves; this relay also covers changes made to the list from
    // elsewhere.
    connect(&m_list, &StoredListSignals::itemsChanged, this, &QuickActions::itemsChanged);
}

bool QuickActions::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

void QuickActions::run(const QuickAction &action, const Report &report)
{
    switch (action.kind) {
    case QuickActionKind::shortcut:
        fail(shortcutsUnavailable() + QLatin1Char('.'), action, report);
        return;
    case QuickActionKind::link: {
        // Strict parsing makes a malformed address invalid instead of repairing it, so
        // isOpenableLink turns it down.
        const QUrl url(action.value, QUrl::StrictMode);
        if (!isOpenableLink(url)) {
            fail(linkRefused(), action, report);
            return;
        }
        m_opener.open(url);
        return;
    }
    case QuickActionKind::app:
        // Asked first so that an app removed since the tile was made gets its own message, apart
        // from one that is there but doesn't start.
        if (!m_launcher.isInstalled(action.value)) {
            fail(action.title + QStringLiteral(" isn't on this computer anymore."), action, report);
            return;
        }
        QString error;
        if (!m_launcher.launch(action.value, &error))
            fail(QStringLiteral("\u201C%1\u201D couldn't start.").arg(action.title), action, report);
        return;
    }
}

void QuickActions::fail(const QString &text, const QuickAction &action, const Report &report)
{
    m_failures.insert(action.id, text);
    Q_EMIT failuresChanged();
    QPointer<QuickActions> self(this);
    // The id is copied because action is a reference that may be gone when the timer fires; the
    // QPointer covers this object in the same way.
    const QUuid id = action.id;
    Clock::instance().schedule(failureMs, [self, id] {
        if (self && self->m_failures.remove(id))
            Q_EMIT self->failuresChanged();
    });
    if (report)
        report(text);
}

void QuickActions::listShortcuts()
{
    // The names stay as they are: no tool lists shortcuts here.
}

void QuickActions::loadInstalledApps(std::function<void()> done)
{
    QPointer<QuickActions> self(this);
    auto future = QtConcurrent::run(&QuickActions::scanApplications);
    // The continuation runs on a pool thread too, so it touches no member: it posts the result to
    // qApp, and self is looked at only there.
    future.then(QtFuture::Launch::Async, [self, done](const QList<InstalledApp> &apps) {
        QMetaObject::invokeMethod(
            qApp,
            [self, done, apps] {
                if (!self)
                    return;
                // The list is in place before the signal and before done, so both can read
                // installedApps().
                self->m_installedApps = apps;
                Q_EMIT self->installedAppsChanged();
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

QList<QuickActions::InstalledApp> QuickActions::scanApplications()
{
    QList<InstalledApp> apps;
    QSet<QString> names;
    for (const DesktopEntry &entry : readDesktopEntries()) {
        // A hidden entry is skipped before its name is recorded, so a visible one of the same name
        // further on is still listed.
        if (entry.noDisplay || entry.name.isEmpty() || names.contains(entry.name))
            continue;
        names.insert(entry.name);
        apps.append(InstalledApp{entry.name, entry.id, entry.icon});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that compare equal, such as Files and files, stay in the order they were
    // read.
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const InstalledApp &a, const InstalledApp &b) { return collator.compare(a.name, b.name) < 0; });
    return apps;
}

void QuickActions::commit(const QList<QuickAction> &items)
{
    m_list.commit(items);
}

void QuickActions::add(const QuickAction &action)
{
    QList<QuickAction> items = m_list.items();
    items.append(action);
    commit(items);
}

void QuickActions::remove(const QUuid &id)
{
    QList<QuickAction> items = m_list.items();
    items.removeIf([&](const QuickAction &action) { return action.id == id; });
    commit(items);
}

void QuickActions::rename(const QUuid &id, const QString &title)
{
    QList<QuickAction> items = m_list.items();
    for (QuickAction &action : items) {
        if (action.id == id) {
            action.title = title;
            break;
        }
    }
    // Committed even when no id matched, then with the list unchanged; move returns early instead.
    commit(items);
}

void QuickActions::move(const QUuid &id, int offset)
{
    QList<QuickAction> items = m_list.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const QuickAction &a) { return a.id == id; });
    if (it == items.end())
        return;
    const qsizetype i = it - items.begin();
    // With three items, the first moved by 1 trades places with its neighbour; moved by -1 it
    // would land at -1, so nothing is committed. An offset of 2 swaps the outer two and leaves the
    // middle one alone.
    const qsizetype j = i + offset;
    if (j < 0 || j >= items.size())
        return;
    items.swapItemsAt(i, j);
    commit(items);
}

QuickActions::TypedLink QuickActions::readTypedLink(const QString &typed)
{
    TypedLink result;
    result.shown = typed.trimmed();
    if (result.shown.isEmpty())
        return result;
    // Without a scheme the text would parse as a relative address with no host and be turned down
    // below.
    if (!result.shown.contains(QLatin1String("://")))
        result.shown.prepend(QStringLiteral("https://"));
    const QUrl url(result.shown, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        result.url = url;
    return result;
}

QString QuickActions::suggestedName(const QUrl &url)
{
    QString host = url.host();
    host.remove(QStringLiteral("www."));
    return host;
}

QuickAction QuickActions::linkAction(const QUrl &url, const QString &title)
{
    // Stored fully encoded because run parses the value strictly: a space kept as %20 passes
    // there, a bare one doesn't.
    return QuickAction{QUuid::createUuid(), QuickActionKind::link, title, url.toString(QUrl::FullyEncoded)};
}

std::optional<QuickAction> QuickActions::appActionForFile(const QString &path) const
{
    const auto id = desktopIdForPath(path);
    if (!id || !m_launcher.isInstalled(*id))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 1,048,576 bytes, however large the file is.
    const auto entry = parseDesktopEntry(file.read(1 << 20), *id);
    if (!entry)
        return std::nullopt;
    QString title = entry->name.isEmpty() ? *id : entry->name;
    title.remove(QStringLiteral(".app"));
    return QuickAction{QUuid::createUuid(), QuickActionKind::app, title, *id};
}
