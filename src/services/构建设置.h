// Settings of the build: the advertising account (app id, app key, placement id) and the
// join-group link. Read from the environment (TINGLI_ADS_APP_ID, TINGLI_ADS_APP_KEY,
// TINGLI_ADS_PLACEMENT_ID, TINGLI_JOIN_GROUP_URL), else from the JSON file named by
// TINGLI_SETTINGS, else from "settings.json" in the data folder. The app key is a secret: it is
// never logged, shown or written anywhere.
#pragma once

#include <string>

struct 构建设置 {
    std::string 应用ID;
    std::string 应用密钥;
    std::string 广告位ID;
    std::string 加群链接;

    // Reads the settings once per engine (tests may change the environment between cases).
    static const 构建设置& 当前();
    static 构建设置 读取();
};

// Asks the platform to open the join-group link; false (and a line in the log) when none is set.
bool 打开加群链接();
