// What the game shows, for the page's tests: Module._tingli_dump_scene() gives the scene dump
// (engine/ui/scene_dump.h) as JSON text, the same a desktop script's "dump" writes.
#include <emscripten.h>

#include <string>

#include "engine/loop/engine.h"
#include "engine/ui/scene_dump.h"

// The text lives until the next call; "" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tingli_dump_scene() {
    static std::string text;
    text.clear();
    if (eng::Engine::exists()) {
        auto& e = eng::Engine::current();
        text = eng::dumpScene(e.world(), e.time(), 0)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    return text.c_str();
}
