// The data folder in a browser: the page mounts its IndexedDB store (IDBFS) over the folder and
// reads it back before the game starts (web/storage.js); here every atomic write is followed by
// writing the store back at once, so a save survives a reload or a closed tab. The page tells
// the game what became of its storage and of each write (PageStorageNews).
#pragma once

#include <functional>

namespace eng::web {

// From now on each file that writeFileAtomic replaces is written to the page's storage.
void persistEveryWrite();

// What the page says about its storage (the numbers are the page's, web/storage.js).
enum class PageStorageNews {
    Unavailable = 1,  // no IndexedDB, or the browser refuses it: the folder lives in memory only
    Private = 2,      // the browser keeps the data only until the window closes
    Written = 3,      // a write of the folder to the page's storage finished
    Full = 4,         // a write failed: the storage is full (the quota)
    TimedOut = 5,     // a write did not finish in time and was given up
    Failed = 6,       // a write failed otherwise
};

// Hands the page's news to `listener` from now on; news that came before it is handed on at
// once, in order. An empty listener holds the news again.
void listenToPageStorage(std::function<void(PageStorageNews)> listener);

}  // namespace eng::web
