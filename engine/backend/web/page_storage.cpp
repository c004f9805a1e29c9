// Writing the data folder back to the page's storage after each atomic write (see page_storage.h).
#include "engine/backend/web/page_storage.h"

#include <emscripten.h>

#include "engine/storage/atomic_file.h"

namespace eng::web {

namespace {
void persist(const std::filesystem::path&) {
    // The page coalesces: a write asked for while one runs is made once that one ends.
    EM_ASM({
        if (Module.tingliPersist) Module.tingliPersist();
    });
}
}  // namespace

void persistEveryWrite() {
    setReplacedFileHook(&persist);
}

}  // namespace eng::web
