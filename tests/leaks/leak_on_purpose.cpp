// Leaks on purpose, to show what the leak checker reports with the test configuration's
// suppressions: "ours" leaks from this program's own code (reported), "system" leaks from inside
// the system's D-Bus library (suppressed, so the run ends cleanly).
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

void* volatile kept;  // overwritten below, so the first block is lost

__attribute__((noinline)) void leakOnPurpose() {
    kept = new char[4096];
    kept = nullptr;
}

// Overwrites the stack below the caller, where stale copies of a lost pointer would otherwise
// keep its block reachable for the leak checker.
__attribute__((noinline)) void scrubStack() {
    volatile char junk[64 * 1024];
    for (auto& c : junk)
        c = 0;
}

__attribute__((noinline)) int leakInsideDbus() {
    void* lib = dlopen("libdbus-1.so.3", RTLD_NOW);
    if (!lib) {
        std::fprintf(stderr, "cannot load libdbus-1.so.3: %s\n", dlerror());
        return 2;
    }
    // A message made by the library and never released: its blocks are allocated in there.
    using NewMessage = void* (*)(int);
    auto newMessage = reinterpret_cast<NewMessage>(dlsym(lib, "dbus_message_new"));
    if (!newMessage) return 2;
    kept = newMessage(1);  // a method call
    kept = nullptr;
    return 0;  // the library stays loaded, so its frames can be named in a report
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (std::strcmp(argv[1], "ours") == 0) {
        leakOnPurpose();
        return 0;
    }
    if (std::strcmp(argv[1], "system") == 0) {
        int rc = leakInsideDbus();
        scrubStack();
        return rc;
    }
    return 2;
}
