// Asset loading and caching (see asset_store.h).
#include "engine/assets/asset_store.h"

#include <nlohmann/json.hpp>

#include "engine/assets/template_reader.h"
#include "engine/audio/vorbis.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/storage/atomic_file.h"

namespace eng {

// The order of roots is a priority order: resolve() tries them front to back and stops at the
// first file found.
AssetStore::AssetStore(std::vector<std::filesystem::path> roots, Log& log,
                       const ComponentRegistry& registry)
    : roots_(std::move(roots)), log_(log), registry_(registry) {}

// Returns the first regular file named path plus one of the extensions, or nullopt when the path
// is refused or nothing matches.
std::optional<std::filesystem::path> AssetStore::resolve(
    const std::string& path, std::initializer_list<const char*> extensions) const {
    // Asset paths are relative and never climb out of the asset folders.
    std::filesystem::path rel = std::filesystem::path(path).lexically_normal();
    // The test runs on the normalized path, so "a/../b" passes as "b" while "a/../../b" becomes
    // "../b" and is refused. An absolute path must be refused too, because joining it to a root
    // with / would discard the root.
    if (path.empty() || rel.is_absolute() || (!rel.empty() && *rel.begin() == ".."))
        return std::nullopt;
    // The root outranks the extension: with .wav listed before .ogg, an .ogg in the first root
    // still wins over a .wav in the second.
    for (auto& root : roots_) {
        for (const char* ext : extensions) {
            auto f = root / (path + ext);
            std::error_code ec;
            // With the error_code overload, a file that cannot be examined counts as absent
            // instead of throwing.
            if (std::filesystem::is_regular_file(f, ec)) return f;
        }
    }
    return std::nullopt;
}

// The key joins kind and path, so a path that failed as a "sound" can still be loaded as a
// "picture".
bool AssetStore::failedBefore(const char* kind, const std::string& path) const {
    return failed_.count(std::string(kind) + '\n' + path) != 0;
}

void AssetStore::noteFailed(const char* kind, const std::string& path) {
    failed_.insert(std::string(kind) + '\n' + path);
}

// Logs a missing asset once per kind and path, however often it is asked for.
void AssetStore::sayMissing(const char* kind, const std::string& path,
                            std::initializer_list<const char*> extensions) {
    if (failedBefore(kind, path)) return;
    noteFailed(kind, path);
    std::string files;
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (i) files += " nor ";
        bool first = true;
        for (const char* ext : extensions) {
            // Only the first extension is written with the full path. For "a" in roots r1 and r2
            // with .svg and .png, the list reads "r1/a.svg or .png nor r2/a.svg or .png".
            files += first ? (roots_[i] / (path + ext)).string() : std::string(" or ") + ext;
            first = false;
        }
    }
    log_.error(std::string(kind) + " \"" + path + "\" not found: no " +
               (files.empty() ? std::string("asset folder") : files));
}

std::shared_ptr<const Sprite> AssetStore::sprite(const std::string& path) {
    auto s = findSprite(path);
    if (!s) sayMissing("picture", path, {".svg", ".png"});
    return s;
}

// Looks a picture up without logging, and records only where the file is and whether it is an SVG;
// its contents are not read here. Failures are not remembered, so a picture whose file appears
// later is found by a later call.
std::shared_ptr<const Sprite> AssetStore::findSprite(const std::string& path) {
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    auto f = resolve(path, {".svg", ".png"});
    if (!f) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->assetPath = path;
    s->file = *f;
    s->vector = f->extension() == ".svg";
    sprites_[path] = s;
    return s;
}

std::shared_ptr<const AudioClip> AssetStore::audio(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    // The WAV where there is one (the desktop's exact samples), else the compressed clip (the
    // browser's), decoded here once into the mixer's format.
    auto f = resolve(path, {".wav", ".ogg"});
    if (!f) {
        sayMissing("sound", path, {".wav", ".ogg"});
        return nullptr;
    }
    if (failedBefore("sound", path)) return nullptr;
    std::string error;
    // resolve() was offered only these two extensions, so whatever is not .ogg is a WAV.
    auto clip = f->extension() == ".ogg" ? readVorbis(*f, &error) : readWav(*f, &error);
    if (!clip) {
        noteFailed("sound", path);
        log_.error("cannot read sound " + f->string() + ": " + error);
        return nullptr;
    }
    clips_[path] = clip;
    return clip;
}

std::shared_ptr<const TextAsset> AssetStore::text(const std::string& path) {
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    // The empty extension comes first so that a path already carrying its own, such as "a.csv",
    // matches as written. Within one root, plain "a" finds a.txt before a.csv.
    auto f = resolve(path, {"", ".txt", ".csv", ".xml", ".json", ".bytes"});
    if (!f) {
        sayMissing("data file", path, {"", ".txt", ".csv", ".xml", ".json", ".bytes"});
        return nullptr;
    }
    if (failedBefore("data file", path)) return nullptr;
    auto bytes = readFile(*f);
    if (!bytes) {
        noteFailed("data file", path);
        log_.error("cannot read text asset " + f->string());
        return nullptr;
    }
    auto t = std::make_shared<TextAsset>();
    t->assetPath = path;
    t->text = std::move(*bytes);
    texts_[path] = t;
    return t;
}

namespace {
// Logs the reason itself before returning nullopt, so callers add no message of their own.
std::optional<nlohmann::json> parseJsonFile(const std::filesystem::path& f, Log& log) {
    auto bytes = readFile(f);
    if (!bytes) {
        log.error(f.string() + ": cannot be read");
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*bytes);
    } catch (const nlohmann::json::parse_error& e) {
        log.error(f.string() + ": byte " + std::to_string(e.byte) + ": not valid JSON");
        return std::nullopt;
    }
}
}  // namespace

std::shared_ptr<const GameObject> AssetStore::prototype(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    auto f = resolve(path, {".json"});
    if (!f) {
        sayMissing("template", path, {".json"});
        return nullptr;
    }
    if (failedBefore("template", path)) return nullptr;  // broken, and said so
    auto j = parseJsonFile(*f, log_);
    if (!j) {
        noteFailed("template", path);
        return nullptr;
    }
    try {
        ReadContext ctx{this, ""};
        std::shared_ptr<const GameObject> proto = readNodeTree(*j, registry_, ctx);
        // Stored only once the whole tree has been read, so a template that throws midway leaves
        // no entry behind.
        templates_[path] = proto;
        return proto;
    } catch (const TemplateError& e) {
        noteFailed("template", path);
        log_.error(f->string() + ": " + e.what());
        return nullptr;
    }
}

// Scenes are neither cached nor remembered as failed, so each call reads the file again. A missing
// scene returns nullopt without a log line, and one bad node rejects the whole scene. An empty
// "objects" array is valid and gives an empty list.
std::optional<std::vector<std::shared_ptr<const GameObject>>> AssetStore::scene(
    const std::string& name) {
    auto f = resolve("scenes/" + name, {".json"});
    if (!f) return std::nullopt;
    auto j = parseJsonFile(*f, log_);
    if (!j) return std::nullopt;
    try {
        // The order of these tests matters: indexing a non-object by key throws a JSON type error,
        // which the handler below does not catch.
        if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array())
            throw TemplateError(": a scene is {\"objects\": [nodes]}");
        std::vector<std::shared_ptr<const GameObject>> roots;
        for (size_t i = 0; i < (*j)["objects"].size(); ++i) {
            // Labels the node by its position, so the third one is read as "objects[2]".
            ReadContext ctx{this, "objects[" + std::to_string(i) + "]"};
            roots.push_back(readNodeTree((*j)["objects"][i], registry_, ctx));
        }
        return roots;
    } catch (const TemplateError& e) {
        log_.error(f->string() + ": " + e.what());
        return std::nullopt;
    }
}

GameObject* AssetStore::instantiate(const GameObject& proto, World& world) {
    std::unique_ptr<GameObject> clone = proto.cloneTree(&world);
    // The hook sees the finished clone before the world adopts it. Ownership then passes to the
    // world, and the caller gets a plain pointer it must not delete.
    if (onClone_) onClone_(*clone);
    return world.adopt(std::move(clone));
}

GameObject* AssetStore::instantiate(const std::string& path, World& world) {
    auto proto = prototype(path);
    return proto ? instantiate(*proto, world) : nullptr;
}

// An entry stamped with frame 5 stays pending through completeAsync(5) and is completed by
// completeAsync(6), in the order it was queued.
void AssetStore::completeAsync(uint64_t frame) {
    // Completing a load may request another; that one waits for a later frame.
    std::vector<Pending> due, later;
    for (auto& p : pending_)
        (p.frame < frame ? due : later).push_back(std::move(p));
    // This must precede the callbacks: a request queued by complete() then joins the live list,
    // whereas assigning afterwards would wipe it out.
    pending_ = std::move(later);
    for (auto& p : due)
        p.complete();
}

}  // namespace eng
