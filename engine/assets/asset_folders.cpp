// The desktop's asset folders (see asset_folders.h): all installed, ready from the start.
#include "engine/assets/asset_folders.h"

namespace eng {

FolderState assetFolderState(const std::string&) {
    return {.ready = true};
}

FolderState requestAssetFolder(const std::string& folder) {
    return assetFolderState(folder);
}

}  // namespace eng
