// Assets by path: pictures, audio clips, text assets and templates under the asset root folders.
// Pictures, clips and texts are loaded once and shared; templates are kept as prototypes and
// handed out only as fresh clones. Asynchronous loads complete in a later frame, on the main
// thread, never inside the requesting call. An asset that is missing or cannot be read is one
// line in the log, naming it, the first time it is asked for; later requests yield nothing
// without reading again.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/audio/clip.h"
#include "engine/loop/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace eng {

class Log;
class World;

// An asynchronous load of kind T; `asset` is set (or left null) when done.
template <class T>
struct LoadOp : AsyncOp {
    std::string path;
    std::shared_ptr<const T> asset;
};

class AssetStore {
  public:
    AssetStore(std::vector<std::filesystem::path> roots, Log& log,
               const ComponentRegistry& registry);

    std::shared_ptr<const Sprite> sprite(const std::string& path);
    // The same without a line when it is missing (a template that names it says so itself).
    std::shared_ptr<const Sprite> findSprite(const std::string& path);
    std::shared_ptr<const AudioClip> audio(const std::string& path);
    std::shared_ptr<const TextAsset> text(const std::string& path);
    // Whether a clip or a template's prototype is held already (a load of it reads no file).
    bool holdsClip(const std::string& path) const { return clips_.count(path) != 0; }
    // Lets go of a clip (its samples go once no one else holds them); a later load reads it anew.
    void releaseClip(const std::string& path) { clips_.erase(path); }
    bool holdsTemplate(const std::string& path) const { return templates_.count(path) != 0; }
    // The prototype of a template (never put it in a scene: clone it).
    std::shared_ptr<const GameObject> prototype(const std::string& path);
    // A scene file's top-level prototypes, in file order; none when the scene does not exist.
    std::optional<std::vector<std::shared_ptr<const GameObject>>> scene(const std::string& name);

    // Called on every fresh clone before it joins the world (the engine shows its texts in the
    // player's language there).
    void setOnClone(std::function<void(GameObject&)> onClone) { onClone_ = std::move(onClone); }

    // A fresh clone of the template at `path`, as a top-level object of `world`; null if none.
    GameObject* instantiate(const std::string& path, World& world);
    GameObject* instantiate(const GameObject& prototype, World& world);

    // By kind: T is Sprite, AudioClip, TextAsset or GameObject (the template's prototype).
    template <class T>
    std::shared_ptr<const T> load(const std::string& path);

    template <class T>
    std::shared_ptr<LoadOp<T>> loadAsync(const std::string& path, uint64_t frame) {
        auto op = std::make_shared<LoadOp<T>>();
        op->path = path;
        pending_.push_back({frame, [this, op] {
                                op->asset = load<T>(op->path);
                                op->done = true;
                            }});
        return op;
    }
    // Completes the loads requested before `frame`.
    void completeAsync(uint64_t frame);
    // Whether an asynchronous load waits to complete.
    bool hasPending() const { return !pending_.empty(); }

    // The file for an asset path with one of the extensions, searched in every root.
    std::optional<std::filesystem::path> resolve(
        const std::string& path, std::initializer_list<const char*> extensions) const;
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

  private:
    // Whether asset `path` of `kind` failed to load before (and was said then); noting it.
    bool failedBefore(const char* kind, const std::string& path) const;
    void noteFailed(const char* kind, const std::string& path);
    // The line for an asset not found: the files looked for, under every root.
    void sayMissing(const char* kind, const std::string& path,
                    std::initializer_list<const char*> extensions);

    std::vector<std::filesystem::path> roots_;
    Log& log_;
    const ComponentRegistry& registry_;
    std::function<void(GameObject&)> onClone_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::map<std::string, std::shared_ptr<const TextAsset>> texts_;
    std::map<std::string, std::shared_ptr<const GameObject>> templates_;
    std::set<std::string> failed_;  // kind and path of every asset that could not be loaded
    struct Pending {
        uint64_t frame;
        std::function<void()> complete;
    };
    std::vector<Pending> pending_;
};

template <>
inline std::shared_ptr<const Sprite> AssetStore::load<Sprite>(const std::string& p) {
    return sprite(p);
}
template <>
inline std::shared_ptr<const AudioClip> AssetStore::load<AudioClip>(const std::string& p) {
    return audio(p);
}
template <>
inline std::shared_ptr<const TextAsset> AssetStore::load<TextAsset>(const std::string& p) {
    return text(p);
}
template <>
inline std::shared_ptr<const GameObject> AssetStore::load<GameObject>(const std::string& p) {
    return prototype(p);
}

}  // namespace eng
