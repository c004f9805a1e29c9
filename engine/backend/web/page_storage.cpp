// Writing the data folder back to the page's storage after each atomic write, and the page's
// news about that storage (see page_storage.h).
#include "engine/backend/web/page_storage.h"

#include <emscripten.h>

#include <utility>
#include <vector>

#include "engine/storage/atomic_file.h"

namespace eng::web {

namespace {
void persist(const std::filesystem::path&) {
    // The page coalesces: a write asked for while one runs is made once that one ends.
    EM_ASM({
        if (Module.tingliPersist) Module.tingliPersist();
    });
}

struct News {
    std::function<void(PageStorageNews)> listener;
    std::vector<PageStorageNews> held;  // came while nobody listened
};
News& news() {
    static News n;
    return n;
}
}  // namespace

void persistEveryWrite() {
    setReplacedFileHook(&persist);
}

void listenToPageStorage(std::function<void(PageStorageNews)> listener) {
    auto& n = news();
    n.listener = std::move(listener);
    if (!n.listener) return;
    auto held = std::exchange(n.held, {});
    for (auto what : held)
        n.listener(what);
}

}  // namespace eng::web

// The page's call (Module._tingli_page_storage(n)); an unknown number is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void tingli_page_storage(int what) {
    using eng::web::PageStorageNews;
    if (what < static_cast<int>(PageStorageNews::Unavailable) ||
        what > static_cast<int>(PageStorageNews::Failed))
        return;
    auto& n = eng::web::news();
    auto news = static_cast<PageStorageNews>(what);
    if (n.listener)
        n.listener(news);
    else
        n.held.push_back(news);
}
