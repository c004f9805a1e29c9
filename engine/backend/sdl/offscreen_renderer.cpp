// Offscreen rendering (see offscreen_renderer.h).
#include "engine/backend/sdl/offscreen_renderer.h"

#include "engine/backend/sdl/screenshot.h"
#include "engine/loop/engine.h"

namespace eng {

// Builds a software renderer over an in-memory ARGB surface and passes frames to the shared
// Renderer. The render overloads narrow step by step: an engine to its world and log, a world to
// its draw list, and the list to one draw followed by a flush. Pixel reads and PNG saving use the
// surface as the last flush left it, so they show a frame only after a render.
std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int width, int height,
                                                             std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "offscreen renderer: " + why;
        return nullptr;
    };
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer);
    r->library_ = std::make_unique<SdlLibrary>();
    if (!r->library_->ok()) return fail(r->library_->error());
    if (width <= 0 || height <= 0) return fail("bad size");
    r->surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!r->surface_) return fail(SDL_GetError());
    r->sdl_.reset(SDL_CreateSoftwareRenderer(r->surface_.get()));
    if (!r->sdl_) return fail(SDL_GetError());
    r->renderer_ = std::make_unique<Renderer>(r->sdl_.get());
    return r;
}

void OffscreenRenderer::render(Engine& engine) {
    render(engine.world(), engine.log());
}

void OffscreenRenderer::render(World& world, Log& log) {
    render(buildDrawList(world), log);
}

void OffscreenRenderer::render(const std::vector<DrawItem>& items, Log& log) {
    renderer_->draw(items, log);
    // The software renderer queues commands; flushing lands them in the surface.
    SDL_RenderFlush(sdl_.get());
}

bool OffscreenRenderer::savePng(const std::filesystem::path& file, Log& log) const {
    return writePng(surface_.get(), file, log);
}

SDL_Color OffscreenRenderer::pixel(int x, int y) const {
    SDL_Surface* s = surface_.get();
    // A point outside the surface gives transparent black, so the read below stays within the
    // buffer.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    // A row may be longer than width * 4 bytes, so y steps by the pitch: with a pitch of 400,
    // pixel (3, 2) lies at byte 2 * 400 + 3 * 4 = 812.
    uint32_t v = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                    static_cast<ptrdiff_t>(y) * s->pitch +
                                                    static_cast<ptrdiff_t>(x) * 4);
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace eng
