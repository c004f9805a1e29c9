// 资源: the singleton that owns the one player record, read from the save file at start-up.
#pragma once

#include <memory>

#include "frame/普通单例.h"
#include "records/玩家.h"

// 资源 ("resources"): despite the name, it holds no assets; it is the player record's owner.
class 资源 : public 普通单例<资源> {
    friend class 普通单例<资源>;

  public:
    // Absent until 初始化 has run.
    std::unique_ptr<::玩家> 玩家;

    // Sets 玩家 to what the save file holds, or to the default record.
    void 初始化();

  private:
    资源() = default;
};
