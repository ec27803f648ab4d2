#pragma once

#include "platform/Clock.h"
#include "store/StoredList.h"
#include "store/QuickAction.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class AppLauncher;
class UrlOpener;

// The person's one-click tiles in quick-actions.json at the root of the data folder: links
// opened in the browser and apps started by their desktop-file id. This computer has no
// Shortcuts app, so a stored shortcut fails with a sentence that says so. Main thread only.
class QuickActions final : public QObject
{
    Q_OBJECT

public:
    struct InstalledApp
    {
        QString name;
        QString path; // the desktop-file id
        QString icon;

        friend bool operator==(const InstalledApp &, const InstalledApp &) = default;
    };

    static constexpr qint64 finishedMs = 1500;
    static constexpr qint64 failureMs = 4000;

    // What a tile or menu says where the Shortcuts app would be.
    static QString shortcutsUnavailable();
    static QString linkRefused();

    // The list is quick-actions.json's, owned by the root stores.
    QuickActions(StoredList<QuickAction> &list, UrlOpener &opener, AppLauncher &launcher, QObject *parent = nullptr);

    StoredList<QuickAction> &list() { return m_list; }
    const QList<QuickAction> &items() const { return m_list.items(); }
    const QStringList &shortcutNames() const { return m_shortcutNames; }
    const QList<InstalledApp> &installedApps() const { return m_installedApps; }
    const QSet<QUuid> &running() const { return m_running; }
    const QSet<QUuid> &finished() const { return m_finished; }
    const QHash<QUuid, QString> &failures() const { return m_failures; }

    using Report = std::function<void(const QString &)>;
    void run(const QuickAction &action, const Report &report);
    // Nothing to list on this computer: the names stay empty.
    void listShortcuts();
    // Scans the applications folders off the main thread; `done` runs once the list is in.
    void loadInstalledApps(std::function<void()> done = {});

    void add(const QuickAction &action);
    void remove(const QUuid &id);
    void rename(const QUuid &id, const QString &title);
    void move(const QUuid &id, int offset);

    // The entries of the applications folders, one per name (the first folder wins), without
    // the ones hidden from menus, sorted by name without regard to case.
    static QList<InstalledApp> scanApplications();

    // The link dialog's reading of a typed address: trimmed, "https://" put in front when it
    // has no "://"; nothing when it is no link with a host. `shown` is the text after that step.
    struct TypedLink
    {
        QString shown;
        std::optional<QUrl> url;
    };
    static TypedLink readTypedLink(const QString &typed);
    // The host without any "www.".
    static QString suggestedName(const QUrl &url);
    static QuickAction linkAction(const QUrl &url, const QString &title);
    // An app action for a .desktop file in the applications folders that is installed; nothing
    // for any other file.
    std::optional<QuickAction> appActionForFile(const QString &path) const;
    // Only http, https and mailto links open.
    static bool isOpenableLink(const QUrl &url);

Q_SIGNALS:
    void itemsChanged();
    void shortcutNamesChanged();
    void installedAppsChanged();
    void runningChanged();
    void finishedChanged();
    void failuresChanged();

private:
    void fail(const QString &text, const QuickAction &action, const Report &report);
    void commit(const QList<QuickAction> &items);

    UrlOpener &m_opener;
    AppLauncher &m_launcher;
    StoredList<QuickAction> &m_list;
    QStringList m_shortcutNames;
    QList<InstalledApp> m_installedApps;
    QSet<QUuid> m_running;
    QSet<QUuid> m_finished;
    QHash<QUuid, QString> m_failures;
};
