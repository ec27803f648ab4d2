#pragma once

#include "intents/SiriIndex.h"

#include <QDBusArgument>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

inline const QString kSearchProviderPath = QStringLiteral("/com/velmor/tolvane/SearchProvider");
inline const QString kKRunnerPath = QStringLiteral("/com/velmor/tolvane/KRunner");

// What the desktop's search looks through, and what opening a result does with the notch tab
// that shows it ("home", "routines", "reminders").
struct SearchHooks
{
    std::function<QList<IndexedItem>()> items;
    std::function<void(const QString &tab)> activate;
};

// The running app's index, else the same selection read from the files of `dataFolder`.
QList<IndexedItem> currentSearchItems(const QString &dataFolder);
// The running app shows the tab; without it the app is started.
void openNotchOn(const QString &tab);
SearchHooks defaultSearchHooks(const QString &dataFolder);
// The notch tab of an entity type.
QString tabForEntityType(const QString &type);
// The ids of the items holding every term, in index order; the search's length is logged, never
// its text.
QStringList searchIds(const QList<IndexedItem> &items, const QStringList &terms);

// org.gnome.Shell.SearchProvider2.
class GnomeSearchProvider final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    explicit GnomeSearchProvider(SearchHooks hooks, QObject *parent = nullptr);
    std::function<void()> onCall;

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList &terms);
    QStringList GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms);
    QList<QVariantMap> GetResultMetas(const QStringList &identifiers);
    void ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp);
    void LaunchSearch(const QStringList &terms, uint timestamp);

private:
    SearchHooks m_hooks;
};

// One match of the KRunner interface: (id, text, icon, type, relevance, properties).
struct KRunnerMatch
{
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};
struct KRunnerAction
{
    QString id;
    QString text;
    QString iconName;
};
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match);
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match);
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action);
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action);

// org.kde.krunner1.
class KRunnerProvider final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    explicit KRunnerProvider(SearchHooks hooks, QObject *parent = nullptr);
    std::function<void()> onCall;

public Q_SLOTS:
    QList<KRunnerAction> Actions();
    QList<KRunnerMatch> Match(const QString &query);
    void Run(const QString &matchId, const QString &actionId);

private:
    SearchHooks m_hooks;
};

Q_DECLARE_METATYPE(KRunnerMatch)
Q_DECLARE_METATYPE(KRunnerAction)

void registerSearchBusTypes();
