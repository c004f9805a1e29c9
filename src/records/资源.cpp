// Loading the player record at start-up (see 资源.h).
#include "records/资源.h"

#include "records/存档.h"

void 资源::初始化() {
    玩家 = std::make_unique<::玩家>(存档::单例().读取存档());
}
