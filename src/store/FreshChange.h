#pragma once

#include "store/DataFiles.h"

// Held across one change of a store made in the app or by an intent: another process's write is
// taken up first (the store's reload), so the change applies to what is on disk now. Under the
// data-folder lock its save never finds the file newer than the change; the lock is taken as the
// store's context says (the app's stores only try it, never waiting), and without it the save
// makes the change again on what it finds. Nested changes share the first lock; in a command,
// which holds the lock from loading on, the reload reads nothing.
class FreshChange final
{
public:
    template<class Store>
    explicit FreshChange(Store &store)
        : m_lock(store.storedFile().saving())
    {
        store.reload();
    }
    FreshChange(const FreshChange &) = delete;
    FreshChange &operator=(const FreshChange &) = delete;

private:
    DataFolderLock m_lock;
};
