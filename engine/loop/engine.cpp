// The frame loop and engine wiring (see engine.h).
#include "engine/loop/engine.h"

#include <stdexcept>

#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"

namespace eng {

// Returns a reference so that the constructor and destructor can assign the slot as well as read
// it.
Engine*& Engine::currentSlot() {
    static Engine* slot = nullptr;
    return slot;
}

// Dereferences the slot unchecked, so an engine must exist; exists() tells.
Engine& Engine::current() {
    return *currentSlot();
}
bool Engine::exists() {
    return currentSlot() != nullptr;
}

namespace {
std::filesystem::path prefsFile(const std::filesystem::path& dataDir) {
    return dataDir.empty() ? std::filesystem::path{} : dataDir / "prefs.json";
}
}  // namespace

// previous_ remembers the engine that was current, and the destructor puts it back, so nested
// engines must be destroyed in reverse order of construction.
Engine::Engine(EngineConfig c)
    : previous_(currentSlot()),
      random_(c.seed),
      clock_(c.clock ? std::move(c.clock) : std::make_unique<VirtualClock>()),
      platform_(std::move(c.platform)),
      audio_(std::move(c.audio)),
      data_(c.dataDir),
      assets_(c.assetRoots, log_, registry_),
      world_(this, *this),
      scheduler_(log_) {
    // Thrown before the slot is taken: the destructor does not run for a failed construction, so
    // nothing would restore the slot.
    if (!platform_)
        throw std::invalid_argument("an engine needs a platform (EngineConfig::platform)");
    currentSlot() = this;
    log_.setQuiet(c.quietLog);
    std::string why;
    if (!c.dataDir.empty() && !data_.ensureExists(&why))
        log_.error("cannot use the data folder " + c.dataDir.string() + " (" + why +
                   "); the game runs, but its progress and preferences are not saved");
    prefs_ = std::make_unique<Prefs>(prefsFile(c.dataDir), log_, std::move(c.prefsWriter));
    registerUiComponents(registry_);
    // Objects made from templates show the template's texts in the current language.
    assets_.setOnClone([this](GameObject& clone) {
        if (!translator_.translating()) return;
        for (Text* t : clone.getComponentsInChildren<Text>(true))
            if (!t->source.empty()) t->text = translator_.tr(t->source);
    });
}

std::string Engine::useLanguage(const std::vector<std::string>& languages,
                                std::string_view domain) {
    // The old translator is kept to recognise untouched texts: one whose text still equals the old
    // translation of its source is switched, while one the game has since changed is left alone.
    Translator before = translator_;
    translator_ = Translator::choose(assets_.roots(), domain, languages, &log_);
    // Texts still showing their template's text in the old language now show the new one.
    for (auto& root : world_.roots())
        for (Text* t : root->getComponentsInChildren<Text>(true))
            if (!t->source.empty() && t->text == before.tr(t->source))
                t->text = translator_.tr(t->source);
    return translator_.language();
}

Engine::~Engine() {
    currentSlot() = previous_;
}

void Engine::frame() {
    double t = clock_->beginFrame();
    // The first frame has no predecessor, so its delta is 0 whatever the clock reads.
    delta_ = firstFrame_ ? 0 : t - time_;
    time_ = t;
    firstFrame_ = false;
    ++frame_;
    // Cleared before input and updates, so requestFrameAt calls made during this frame start
    // afresh and a component must ask again each frame.
    frameWanted_ = std::numeric_limits<double>::infinity();

    platform_->pollInput(*this);
    keyboard_.beginFrame();
    pointer_.process(world_, platform_->multiTouch());

    assets_.completeAsync(frame_);
    // Runs before the updates, so a scene requested by an update or a routine waits for the next
    // frame, after flushDestroyed has run for the old one.
    completeScenes();

    world_.runStarts();
    world_.runUpdates();
    scheduler_.tick(time_, frame_);
    if (audio_) audio_->update(time_);
    world_.flushDestroyed();
    prefs_->flush();
    platform_->present(*this);
}

double Engine::nextFrameDue() const {
    // Pending loads finish only inside frame(), so the next frame is due at once.
    if (!sceneOps_.empty() || assets_.hasPending()) return time_;
    return std::min(frameWanted_, scheduler_.nextDue(time_));
}

void Engine::runFor(double seconds) {
    double end = time_ + seconds;
    do {
        // The small tolerance absorbs rounding in summed steps: sixty steps of 1/60 may end just
        // short of 1, and would otherwise cost an extra frame.
        frame();
    } while (time_ + 1e-7 < end && !platform_->quitRequested());
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

bool Engine::loadSceneNow(const std::string& name) {
    auto roots = assets_.scene(name);
    if (!roots) {
        // Looked up again only to tell an unreadable scene from an absent one in the log.
        bool exists = assets_.resolve("scenes/" + name, {".json"}).has_value();
        log_.error(exists ? "the scene \"" + name + "\" could not be read"
                          : "no scene named \"" + name + "\"");
        return false;
    }
    for (auto& r : *roots)
        assets_.instantiate(*r, world_);
    return true;
}

bool Engine::loadScene(const std::string& name) {
    // True means only that the scene file was found; reading it happens in the next frame and can
    // still fail.
    return loadSceneAsync(name)->found;
}

std::shared_ptr<SceneOp> Engine::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneOp>();
    op->name = name;
    // An unknown name returns before unloadScene, so the current scene stays, and the operation is
    // already done with found false.
    if (!assets_.resolve("scenes/" + name, {".json"})) {
        log_.error("no scene named \"" + name + "\"");
        op->done = true;
        return op;
    }
    op->found = true;
    world_.unloadScene();
    sceneOps_.push_back(op);
    return op;
}

void Engine::completeScenes() {
    // The list is taken out first, so a request made while these scenes are built joins the next
    // frame's list instead of disturbing this loop.
    auto ops = std::move(sceneOps_);
    sceneOps_.clear();
    for (auto& op : ops) {
        // found now reports whether the scene was really built, and done follows it, so whoever
        // sees done can rely on found.
        op->found = loadSceneNow(op->name);
        op->done = true;
    }
}

}  // namespace eng
