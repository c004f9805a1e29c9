// Build settings (see 构建设置.h).
#include "services/构建设置.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/loop/engine.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/regular_file.h"
#include "frame/普通单例.h"

namespace {
// Fills the settings from a JSON file, then from the environment, which is applied last and so
// wins field by field. 设置缓存 calls 读取 when it is constructed and 当前 returns a reference to that
// copy, so while it lives a changed variable shows only in a direct call of 读取. 打开加群链接 takes its
// link from the cached copy.
struct 设置缓存 : 普通单例<设置缓存> {
    构建设置 值 = 构建设置::读取();
};
}  // namespace

const 构建设置& 构建设置::当前() {
    return 设置缓存::单例().值;
}

构建设置 构建设置::读取() {
    构建设置 s;
    auto& e = eng::Engine::current();
    std::filesystem::path file;
    const char* named = std::getenv("TINGLI_SETTINGS");
    // A variable set to an empty string counts as unset, so the data folder is still tried.
    if (named && !*named) named = nullptr;
    if (named)
        file = named;
    else if (!e.dataFolder().path().empty() && eng::DataFolder::usable(e.dataFolder().path()))
        file = e.dataFolder().path() / "settings.json";
    // A settings file is a few lines; whatever else is there is reported and not read.
    auto 读到 = file.empty() ? eng::FileRead{eng::FileRead::Status::Missing, {}, {}}
                             : eng::readRegularFile(file, uint64_t{1} << 20);
    using 状态 = eng::FileRead::Status;
    // Having no file is normal; it is worth a warning only when the file was named explicitly.
    if (读到.status == 状态::Missing) {
        if (named)
            e.log().warning("settings file " + file.string() + " (TINGLI_SETTINGS) does not exist");
    } else if (读到.status != 状态::Read) {
        e.log().warning("settings file " + file.string() + " cannot be read (" + 读到.why +
                        "); ignored");
    } else {
        // With exceptions turned off, malformed text gives a discarded value, which the object
        // test below also rejects.
        auto j = nlohmann::json::parse(读到.bytes, nullptr, false);
        if (!j.is_object()) {
            e.log().warning("settings file " + file.string() + " is not a JSON object; ignored");
        } else {
            // A missing key or a value that is not a string leaves the field as it was.
            auto take = [&](const char* key, std::string& out) {
                if (auto it = j.find(key); it != j.end() && it->is_string())
                    out = it->get<std::string>();
            };
            take("ads_app_id", s.应用ID);
            take("ads_app_key", s.应用密钥);
            take("ads_placement_id", s.广告位ID);
            take("join_group_url", s.加群链接);
        }
    }
    // An empty variable does not erase what the file supplied.
    auto env = [](const char* name, std::string& out) {
        if (const char* v = std::getenv(name); v && *v) out = v;
    };
    env("TINGLI_ADS_APP_ID", s.应用ID);
    env("TINGLI_ADS_APP_KEY", s.应用密钥);
    env("TINGLI_ADS_PLACEMENT_ID", s.广告位ID);
    env("TINGLI_JOIN_GROUP_URL", s.加群链接);
    return s;
}

bool 打开加群链接() {
    auto& e = eng::Engine::current();
    const auto& link = 构建设置::当前().加群链接;
    if (link.empty()) {
        e.log().warning("no join-group link is set (TINGLI_JOIN_GROUP_URL or join_group_url)");
        return false;
    }
    e.platform().openURL(link);
    return true;
}
