// The exercises' open levels in the preferences (see 练习进度.h).
#include "services/练习进度.h"

#include <algorithm>

#include "services/偏好.h"

namespace 练习进度 {

std::string 偏好键(练习种类 种类) {
    return std::string("练习关卡_") + 练习::名称(种类);
}

int 最高关卡(练习种类 种类) {
    auto& 存储 = 偏好();
    const std::string 键 = 偏好键(种类);
    存储.setIntRange(键, 1, 练习::关卡数);
    return 存储.getInt(键, 1);
}

void 通过(练习种类 种类, int 关卡) {
    const int 新 = std::min(关卡 + 1, 练习::关卡数);
    if (新 <= 最高关卡(种类)) return;
    偏好().setInt(偏好键(种类), 新);
    偏好().flush();  // a level opened is kept even if the game is killed next
}

}  // namespace 练习进度
