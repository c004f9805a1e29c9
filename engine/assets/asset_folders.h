// Asset folders that may arrive after start: the browser build packs a few folders (the other
// timbres' clips) as files of their own beside the page, fetched only when asked for and
// unpacked into the running engine's first asset root; on the desktop every folder is there
// from the start.
#pragma once

#include <string>

namespace eng {

struct FolderState {
    bool ready = false;    // its files can be loaded now
    bool loading = false;  // being fetched
    bool failed = false;   // the fetch failed (a later request tries again)
    double progress = 0;   // 0..1 while loading
};

// Where `folder` (an asset path, as "音感/吉他") stands, without fetching it.
FolderState assetFolderState(const std::string& folder);
// The same, starting its fetch when it is neither there nor on the way.
FolderState requestAssetFolder(const std::string& folder);

}  // namespace eng
