// On-demand offscreen rendering for headless runs (see headless_renderer.h).
#include "engine/backend/sdl/headless_renderer.h"

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"

namespace eng {

void HeadlessRenderer::attach(HeadlessPlatform& platform) {
    // The hook captures `this`, so the platform must not call it once this renderer is destroyed.
    platform.onPresent = [this](Engine& e) { onPresent(e); };
}

OffscreenRenderer* HeadlessRenderer::offscreen(Engine& engine) {
    // A failure is remembered, so creation is tried and its error logged just once.
    if (!offscreen_ && !failed_) {
        std::string error;
        offscreen_ = OffscreenRenderer::create(width_, height_, &error);
        if (!offscreen_) {
            failed_ = true;
            engine.log().error(error);
        }
    }
    return offscreen_.get();
}

void HeadlessRenderer::onPresent(Engine& engine) {
    if (pending_.empty() && !everyFrame_) return;
    OffscreenRenderer* r = offscreen(engine);
    if (!r) {
        // Requests that cannot be met are dropped, or they would pile up.
        pending_.clear();
        return;
    }
    r->render(engine);
    // One render serves every file asked for in this frame. The clear gives the moved-from list a
    // definite empty state for the next requests.
    auto files = std::move(pending_);
    pending_.clear();
    for (auto& f : files)
        r->savePng(f, engine.log());
}

bool HeadlessRenderer::screenshot(Engine& engine, const std::filesystem::path& file) {
    OffscreenRenderer* r = offscreen(engine);
    if (!r) return false;
    r->render(engine);
    return r->savePng(file, engine.log());
}

}  // namespace eng
