// The browser's asset folders (see asset_folders.h): a folder absent from the page's data package
// is fetched from the site as "<folder>.pack" and its files written into the asset root, where
// the asset store finds them. A pack is "TLPK" then, per file, a little-endian u32 name length,
// the name (under the folder), a u32 data length and the data (web/pack_assets.py writes it).
#include <emscripten/wget.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/assets/asset_folders.h"
#include "engine/assets/asset_store.h"
#include "engine/loop/engine.h"

namespace eng {

namespace {

struct Fetch {
    std::filesystem::path into;  // the folder under the asset root
    FolderState state;
};

std::map<std::string, Fetch>& fetches() {
    static std::map<std::string, Fetch> all;
    return all;
}

uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Writes the pack's files into `into`; false when the pack is malformed or a write fails.
bool unpack(const uint8_t* b, size_t size, const std::filesystem::path& into) {
    if (size < 4 || std::memcmp(b, "TLPK", 4) != 0) return false;
    std::error_code ec;
    std::filesystem::create_directories(into, ec);
    if (ec) return false;
    size_t at = 4;
    while (at < size) {
        if (size - at < 4) return false;
        const size_t nameLen = u32(b + at);
        at += 4;
        if (nameLen == 0 || size - at < nameLen) return false;
        const std::string name(reinterpret_cast<const char*>(b + at), nameLen);
        at += nameLen;
        // A name stays inside the folder: no absolute paths, no climbing out.
        const auto rel = std::filesystem::path(name).lexically_normal();
        if (rel.is_absolute() || rel.empty() || *rel.begin() == ".." || name.find('/') != name.npos)
            return false;
        if (size - at < 4) return false;
        const size_t dataLen = u32(b + at);
        at += 4;
        if (size - at < dataLen) return false;
        // Written beside and renamed: a load never sees half a file.
        const auto file = into / rel, tmp = into / (name + ".part");
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(b + at), static_cast<std::streamsize>(dataLen));
            if (!out) return false;
        }
        std::filesystem::rename(tmp, file, ec);
        if (ec) return false;
        at += dataLen;
    }
    return true;
}

Fetch* fetchOf(void* arg) {
    auto& all = fetches();
    auto it = all.find(*static_cast<std::string*>(arg));
    return it == all.end() ? nullptr : &it->second;
}

void onLoad(unsigned, void* arg, void* data, unsigned size) {
    if (Fetch* f = fetchOf(arg)) {
        const bool ok = unpack(static_cast<const uint8_t*>(data), size, f->into);
        f->state = {.ready = ok, .failed = !ok, .progress = ok ? 1.0 : 0.0};
    }
    delete static_cast<std::string*>(arg);
}

void onError(unsigned, void* arg, int, const char*) {
    if (Fetch* f = fetchOf(arg)) f->state = {.failed = true};
    delete static_cast<std::string*>(arg);
}

void onProgress(unsigned, void* arg, int loaded, int total) {
    if (Fetch* f = fetchOf(arg); f && total > 0)
        f->state.progress = std::min(1.0, static_cast<double>(loaded) / total);
}

}  // namespace

FolderState assetFolderState(const std::string& folder) {
    const AssetStore& store = Engine::current().assets();
    auto& all = fetches();
    if (auto it = all.find(folder); it != all.end()) return it->second.state;
    // In the data package (or unpacked before): there already.
    for (const auto& root : store.roots()) {
        std::error_code ec;
        if (std::filesystem::is_directory(root / folder, ec)) return {.ready = true};
    }
    return {};
}

FolderState requestAssetFolder(const std::string& folder) {
    const AssetStore& store = Engine::current().assets();
    FolderState now = assetFolderState(folder);
    if (now.ready || now.loading || store.roots().empty()) return now;
    Fetch& f = fetches()[folder];
    f.into = store.roots().front() / folder;
    f.state = {.loading = true};
    const std::string url = folder + ".pack";
    emscripten_async_wget2_data(url.c_str(), "GET", "", new std::string(folder), 1, onLoad, onError,
                                onProgress);
    return f.state;
}

}  // namespace eng
