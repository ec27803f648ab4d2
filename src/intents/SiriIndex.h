#pragma once

#include "intents/IntentData.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One searchable entry: an entity with the texts the desktop's search shows and matches.
struct IndexedItem final
{
    QString type; // "TodoEntity", "RoutineEntity", "ReminderEntity"
    QString id;
    QString displayName;
    QString contentDescription;
    QStringList keywords;
    std::optional<QDateTime> dueDate;
    // The name, the description and the keywords folded once, as every search compares them.
    QStringList foldedFields;

    friend bool operator==(const IndexedItem &, const IndexedItem &) = default;
};

// The item with its folded fields filled in.
IndexedItem withFoldedFields(IndexedItem item);

// The to-dos shown in the notch, every routine, and the open reminders of every workspace.
QList<IndexedItem> indexedItems(IntentData &data);

// Whether every term is in the name, the description or a keyword, ignoring case and
// diacritics; no terms, or an empty one, match nothing. `foldedTerms` are the terms folded.
bool matchesTerms(const IndexedItem &item, const QStringList &terms);
bool matchesFoldedTerms(const IndexedItem &item, const QStringList &foldedTerms);
// The terms folded for matchesFoldedTerms; nothing when a term is empty.
std::optional<QStringList> foldedTerms(const QStringList &terms);

// The searchable index of the running app, rebuilt whole (never patched) on a debounce.
class SiriIndex final
{
public:
    static SiriIndex &instance();

    // Cancels the pending rebuild and arranges one after the delay, on the Clock.
    void schedule(double seconds);
    // Builds the new snapshot from the running app's stores, then swaps it in, so a reader
    // never sees a half-built index. Without a running model the index is emptied.
    void reindex();
    std::shared_ptr<const QList<IndexedItem>> items() const { return m_items; }
    int reindexCount() const { return m_reindexCount; }
    bool isPending() const { return m_pending.isPending(); }
    // Forgets the pending rebuild and the items; for tests.
    void reset();

private:
    SiriIndex() = default;

    ScheduledWork m_pending;
    std::shared_ptr<const QList<IndexedItem>> m_items = std::make_shared<const QList<IndexedItem>>();
    int m_reindexCount = 0;
};
