// tingli's entry point: parses the flags, picks the backend (a window with sound, or headless on
// a virtual clock) and runs the game.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <system_error>

#include "engine/audio/mixer.h"
#include "engine/backend/audio_output.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/font_lookup.h"
#include "engine/backend/sdl/headless_renderer.h"
#include "engine/backend/sdl/message_box.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/loop/engine.h"
#include "engine/storage/data_folder.h"
#include "engine/text/format_fields.h"
#include "program/信号.h"
#include "program/程序.h"
#include "program/资源目录.h"
#include "services/语言.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/page_storage.h"
#include "engine/backend/web/page_window.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds (the tests): ignore the one-time allocations that fontconfig and SDL keep for
// the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libSDL2-2.0.so\n";
}
#endif

namespace {

// Set while the game runs in a window: Xlib ends the process with exit() when the display goes
// away, and this says so in a line of ours.
bool 窗口运行中 = false;
void 窗口丢失时() {
    if (窗口运行中)
        std::fputs("tingli: the display went away (the X server closed the connection)\n", stderr);
}

int 开始(int argc, char** argv) {
    命令行选项 选项 = 解析命令行(argc, argv);
    if (!选项.error.empty()) {
        std::fprintf(stderr, "tingli: %s\n\n%s", 选项.error.c_str(), 命令行帮助());
        return 2;
    }
    if (选项.version) {
        std::printf("tingli %s\n", TINGLI_VERSION);
        return 0;
    }
    资源目录结果 资源 = 找资源目录(选项.assets, 本程序路径(), TINGLI_DEFAULT_ASSETS);
    // The texts shown before the game has its preferences: in the system's language.
    const eng::Translator 译 = 系统语言(资源.目录);
    if (选项.help) {
        std::fputs(译.tr(命令行帮助()).c_str(), stdout);
        std::printf(
            "\ndata folder: %s\nasset folder: %s\n", eng::DataFolder::resolve(选项.dataDir).c_str(),
            资源.目录.empty() ? ("none: " + 资源目录错误(资源)).c_str() : 资源.目录.c_str());
        return 0;
    }
    if (资源.目录.empty()) {
        std::fprintf(stderr, "tingli: %s\n", 资源目录错误(资源).c_str());
        return 1;
    }

    // One copy per data folder, decided before a window or a sound device opens; the folder is
    // held until the program ends.
    数据文件夹占用 占用 = 占用数据文件夹(eng::DataFolder::resolve(选项.dataDir));
    if (!占用.拒绝.empty()) {
        std::fprintf(stderr, "tingli: %s\n", 占用.拒绝.c_str());
        std::string why;
        std::string 说明 = 占用.拒绝;
        try {
            const std::string 格式 = 译.tr(占用.格式);
            if (eng::formatFieldsFit(格式))
                说明 = fmt::format(fmt::runtime(格式), 占用.文件夹, 占用.进程);
        } catch (const fmt::format_error&) {
        }
        if (!选项.headless && !eng::showErrorBox(译.tr("听力训练：已在运行"), 说明, &why))
            std::fprintf(stderr, "tingli: cannot show a message box: %s\n", why.c_str());
        return 4;
    }
#ifndef __EMSCRIPTEN__  // a page's frames outlive this call; its folder lives in the page
    // A data folder deleted under the game is made again by its next write; the lock is taken
    // there again (until 占用 goes, at the end of this call).
    eng::onFolderRecreated([&占用](const std::filesystem::path& f) { 再占用数据文件夹(占用, f); });
    struct 停止再占用 {
        ~停止再占用() { eng::onFolderRecreated({}); }
    } 守卫;
#endif

    程序后端 后端;
    eng::HeadlessRenderer 无窗口渲染;
    if (选项.headless) {
        auto platform = std::make_unique<eng::HeadlessPlatform>();
        无窗口渲染.attach(*platform);
        后端.平台 = std::move(platform);
        if (选项.frameMaxMs > 0) {
            // The clock draws from a generator of its own; with --seed the run repeats exactly.
            uint64_t 时钟种子 =
                选项.seed ? *选项.seed ^ 0x9E3779B97F4A7C15ull : std::random_device{}();
            后端.时钟 = std::make_unique<eng::VirtualClock>(选项.frameMinMs / 1000,
                                                            选项.frameMaxMs / 1000, 时钟种子);
        } else {
            后端.时钟 = std::make_unique<eng::VirtualClock>();
        }
        auto mixer = std::make_unique<eng::Mixer>(eng::Mixer::Mode::Offline);
        mixer->followEngineTime(!选项.audioOut.empty());
        后端.混音器 = std::move(mixer);
        后端.截图 = [&](eng::Engine& e, const std::string& f) {
            return 无窗口渲染.screenshot(e, f);
        };
    } else {
        std::string error;
        // Without a CJK font every caption would be blank: a player could not tell one button
        // from another. The game says which package to install instead of opening.
        if (!eng::findFont(eng::uiFontFamilies(), false)) {
            const std::string 缺字体 = eng::missingFontMessage();
            std::fprintf(stderr, "tingli: %s\n", 缺字体.c_str());
            std::string why;
            if (!eng::showErrorBox(译.tr("听力训练：缺少中文字体"), 缺字体, &why))
                std::fprintf(stderr, "tingli: cannot show a message box: %s\n", why.c_str());
            return 1;
        }
        eng::SdlWindowOptions 窗口;
        窗口.title = 译.tr("听力训练");
#ifdef __EMSCRIPTEN__
        eng::web::fitWindowToPage(窗口);
        eng::web::persistEveryWrite();
#endif
        窗口运行中 = true;
        auto window = eng::SdlPlatform::create(窗口, &error);
        if (!window) {
            窗口运行中 = false;  // no display was there to go away
            std::fprintf(stderr, "tingli: %s (try --headless)\n", error.c_str());
            return 1;
        }
        eng::SdlPlatform* w = window.get();
#ifdef __EMSCRIPTEN__
        eng::web::followPageSize(w->window());
#endif
        后端.平台 = std::move(window);
        后端.无窗口 = false;
        后端.时钟 = std::make_unique<eng::RealClock>();
        // Sound plays whenever there is a device: one that is lost is reopened, and while none
        // opens the game goes on silent, saying so once per change.
        auto device = eng::keepAudio([](const std::string& line) {
            if (eng::Engine::exists())
                eng::Engine::current().log().info(line);
            else
                std::fprintf(stderr, "%s\n", line.c_str());
        });
        if (device->hasDevice() && 选项.reportStartup)
            std::printf("sound: %d-frame device buffer, look-ahead %.1f ms, through %s\n",
                        device->bufferFrames(), device->lookAhead() * 1000,
                        device->output().c_str());
        后端.混音器 = std::move(device);
        后端.截图 = [w](eng::Engine& e, const std::string& f) { return w->screenshot(e, f); };
        后端.报错框 = [](const std::string& 标题, const std::string& 说明) {
            std::string why;
            if (!eng::showErrorBox(标题, 说明, &why))
                std::fprintf(stderr, "tingli: cannot show a message box: %s\n", why.c_str());
        };
    }
    int 结果 = 运行程序(选项, std::move(后端), 资源.目录);
    窗口运行中 = false;
    return 结果;
}

}  // namespace

int main(int argc, char** argv) {
    接管信号();
    std::atexit(窗口丢失时);
    // Out of memory (an allocation, or a thread or lock the system could not make): one line and
    // a non-zero exit; every write is atomic, so the save file stays whole.
    try {
        return 开始(argc, argv);
    } catch (const std::bad_alloc&) {
        窗口运行中 = false;
        std::fputs("tingli: out of memory; the game ends (the save file is kept as it was)\n",
                   stderr);
    } catch (const std::system_error& e) {
        窗口运行中 = false;
        std::fprintf(stderr,
                     "tingli: out of memory or another system resource (%s); the game ends (the "
                     "save file is kept as it was)\n",
                     e.what());
    }
    return 1;
}
