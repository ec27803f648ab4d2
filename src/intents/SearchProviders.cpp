/*
 * Answers desktop search from GNOME Shell and KRunner with the app's indexed items. Both providers
 * work through one SearchHooks: `items` is called afresh for each request and `activate` opens the
 * notch tab of a chosen result. Queries of either kind end in searchIds, so the two desktops find
 * the same items and differ only in the shape of the reply. Results travel as ids; a later call
 * looks the id up again in the current items, so an id that has vanished meanwhile is passed over.
 * The KRunner structs need their stream operators registered with QtDBus, which each provider's
 * constructor sees to.
 */
#include "intents/SearchProviders.h"

#include "intents/IntentModel.h"
#include "platform/Log.h"
#include "platform/StartApp.h"

#include <QDBusMetaType>
#include <QHash>

namespace {

// A possible match in KRunner's ranking.
constexpr int kPossibleMatch = 30;

// Each slot calls this before doing its work. The hook is optional, and calling an empty
// std::function would throw.
void noteCall(const std::function<void()> &onCall)
{
    if (onCall)
        onCall();
}

void activateItem(const SearchHooks &hooks, const QString &id)
{
    // The type is copied because the list returned by `items()` lives only as long as the loop. It
    // stays empty when no item has the id, and then nothing is opened.
    QString type;
    for (const IndexedItem &item : hooks.items()) {
        if (item.id == id) {
            type = item.type;
            break;
        }
    }
    if (!type.isEmpty() && hooks.activate)
        hooks.activate(tabForEntityType(type));
}

} // namespace

QList<IndexedItem> currentSearchItems(const QString &dataFolder)
{
    if (runningModel())
        return *SiriIndex::instance().items();
    IntentData data(IntentRequest::here(), dataFolder, IntentData::Lock::None);
    return indexedItems(data);
}

void openNotchOn(const QString &tab)
{
    if (const auto model = runningModel()) {
        model->showNotch(tab);
        return;
    }
    // Without the app, starting it shows the notch; it takes the bus name over as it launches.
    startAppDetached();
}

SearchHooks defaultSearchHooks(const QString &dataFolder)
{
    // The folder is captured by value, since the hook outlives the call; the choice between index
    // and files is made again at each search.
    return {[dataFolder] { return currentSearchItems(dataFolder); }, openNotchOn};
}

// To-dos and unrecognised types both end at "home".
QString tabForEntityType(const QString &type)
{
    if (type == QLatin1String("RoutineEntity"))
        return QStringLiteral("routines");
    if (type == QLatin1String("ReminderEntity"))
        return QStringLiteral("reminders");
    return QStringLiteral("home");
}

QStringList searchIds(const QList<IndexedItem> &items, const QStringList &terms)
{
    QStringList ids;
    // When a term folds to nothing the whole search finds nothing, but it is still logged below.
    if (const auto folded = foldedTerms(terms)) {
        for (const IndexedItem &item : items) {
            // Items that came without folded fields are folded here, at the cost of doing it again
            // on each search.
            if (matchesFoldedTerms(item.foldedFields.isEmpty() ? withFoldedFields(item) : item, *folded))
                ids.append(item.id);
        }
    }
    // Counts the terms without the spaces between them: "buy" and "milk" give 7.
    qsizetype characters = 0;
    for (const QString &term : terms)
        characters += term.size();
    logLine(QStringLiteral("search of %1 characters: %2 results").arg(characters).arg(ids.size()));
    return ids;
}

GnomeSearchProvider::GnomeSearchProvider(SearchHooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    registerSearchBusTypes();
}

QStringList GnomeSearchProvider::GetInitialResultSet(const QStringList &terms)
{
    noteCall(onCall);
    return searchIds(m_hooks.items(), terms);
}

QStringList GnomeSearchProvider::GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms)
{
    noteCall(onCall);
    // Narrowing starts from the ids found before but reads the items anew, so one removed since
    // then drops out. Results follow index order, not the order of `previousResults`.
    const QSet<QString> previous(previousResults.cbegin(), previousResults.cend());
    QList<IndexedItem> narrowed;
    for (const IndexedItem &item : m_hooks.items()) {
        if (previous.contains(item.id))
            narrowed.append(item);
    }
    return searchIds(narrowed, terms);
}

QList<QVariantMap> GnomeSearchProvider::GetResultMetas(const QStringList &identifiers)
{
    noteCall(onCall);
    // The map points into `items`, so that list must stay alive and unchanged until the replies
    // are built.
    QHash<QString, const IndexedItem *> byId;
    const QList<IndexedItem> items = m_hooks.items();
    for (const IndexedItem &item : items)
        byId.insert(item.id, &item);
    QList<QVariantMap> metas;
    for (const QString &id : identifiers) {
        const IndexedItem *item = byId.value(id);
        // Unknown ids are skipped, so the reply can be shorter than the request; the rest keep the
        // order asked for.
        if (!item)
            continue;
        metas.append({{QStringLiteral("id"), item->id},
                      {QStringLiteral("name"), item->displayName},
                      {QStringLiteral("description"), item->contentDescription}});
    }
    return metas;
}

void GnomeSearchProvider::ActivateResult(const QString &identifier, const QStringList &, uint)
{
    noteCall(onCall);
    activateItem(m_hooks, identifier);
}

// The terms are not carried over: the notch simply opens on its home tab.
void GnomeSearchProvider::LaunchSearch(const QStringList &, uint)
{
    noteCall(onCall);
    if (m_hooks.activate)
        m_hooks.activate(QStringLiteral("home"));
}

// The order written here is the D-Bus signature (sssida{sv}) and must stay the same as in the
// reading operator below.
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match)
{
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

// QtDBus can marshal these types only once they are registered, the lists as well as the structs.
// Both constructors call this, and a repeat registers the same operators again.
void registerSearchBusTypes()
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<KRunnerMatch>();
    qDBusRegisterMetaType<QList<KRunnerMatch>>();
    qDBusRegisterMetaType<KRunnerAction>();
    qDBusRegisterMetaType<QList<KRunnerAction>>();
}

KRunnerProvider::KRunnerProvider(SearchHooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    registerSearchBusTypes();
}

// No extra actions are offered, which is why Run ignores its action id.
QList<KRunnerAction> KRunnerProvider::Actions()
{
    noteCall(onCall);
    return {};
}

QList<KRunnerMatch> KRunnerProvider::Match(const QString &query)
{
    noteCall(onCall);
    // Fetched once, so the ids found and the texts sent come from the same list.
    const QList<IndexedItem> items = m_hooks.items();
    // Empty parts must go: "buy  milk" with two spaces would otherwise yield an empty term, and
    // that makes the whole search match nothing.
    const QStringList ids = searchIds(items, query.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QList<KRunnerMatch> matches;
    // Walks the items rather than the ids to have the texts at hand. The matches share one type
    // and one relevance, so they are not ranked against each other here.
    for (const IndexedItem &item : items) {
        if (wanted.contains(item.id))
            matches.append({item.id, item.displayName, QStringLiteral("com.velmor.tolvane"), kPossibleMatch, 0.5,
                            {{QStringLiteral("subtext"), item.contentDescription}}});
    }
    return matches;
}

void KRunnerProvider::Run(const QString &matchId, const QString &)
{
    noteCall(onCall);
    activateItem(m_hooks, matchId);
}
