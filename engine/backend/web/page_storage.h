// The data folder in a browser: the page mounts its IndexedDB store (IDBFS) over the folder and
// reads it back before the game starts (web/shell.js); here every atomic write is followed by
// writing the store back at once, so a save survives a reload or a closed tab.
#pragma once

namespace eng::web {

// From now on each file that writeFileAtomic replaces is written to the page's storage.
void persistEveryWrite();

}  // namespace eng::web
