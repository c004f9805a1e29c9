// The object pool (see 对象池.h).
#include "toolkit/对象池.h"

#include "engine/loop/engine.h"
#include "toolkit/加载资源.h"

// Parks idle objects in one bucket per key and hands them out oldest first. 存入对象 makes a bucket,
// with its own parent under 对象容器, when the key has no usable one. 取出对象 takes from the bucket once
// 有空闲 has dropped dead entries from its front, and otherwise loads a new clone.
对象池数据::对象池数据(eng::GameObject* 对象, eng::GameObject* 对象池) {
    父元素 = eng::Engine::current().world().create(对象->name(), 对象池);
    列表.push_back(对象);
    对象->setParent(父元素.get());
    对象->setActive(false);
}

void 对象池数据::存入(eng::GameObject* 对象) {
    列表.push_back(对象);
    对象->setParent(父元素.get());
    对象->setActive(false);
}

eng::GameObject* 对象池数据::取出() {
    eng::GameObject* o = 列表.front().get();
    列表.pop_front();
    if (!o) return nullptr;
    o->setActive(true);
    o->setParent(nullptr);
    return o;
}

bool 对象池::有空闲(const std::string& 名称) {
    auto it = 对象字典.find(名称);
    if (it == 对象字典.end()) return false;
    // Objects destroyed with their scene cannot be handed out.
    auto& l = it->second.列表;
    while (!l.empty() && !l.front())
        l.pop_front();
    return !l.empty();
}

eng::GameObject* 对象池::取出对象(const std::string& 名称) {
    if (有空闲(名称)) return 对象字典.at(名称).取出();
    return 加载资源::单例().加载<eng::GameObject>(名称);
}

void 对象池::取出对象(const std::string& 名称, eng::Callback<eng::GameObject*> 事件) {
    if (有空闲(名称)) {
        // A parked object reaches the callback within this call, a loaded one in a later frame.
        事件(对象字典.at(名称).取出());
        return;
    }
    加载资源::单例().异步加载<eng::GameObject>(
        名称, eng::Callback<eng::GameObject*>([名称, 完成 = std::move(事件)](eng::GameObject* o) {
            if (o) o->setName(名称);
            完成(o);
        }));
}

void 对象池::存入对象(const std::string& 名称, eng::GameObject* 对象) {
    if (!对象) return;
    if (!对象容器 || 对象容器->isDestroying())
        对象容器 = eng::Engine::current().world().create("对象池");
    auto it = 对象字典.find(名称);
    if (it != 对象字典.end() && it->second.父元素) {
        it->second.存入(对象);
        return;
    }
    // A bucket can outlive its parent object. The stale one is erased first, because emplace would
    // leave an existing entry as it is.
    对象字典.erase(名称);
    对象字典.emplace(名称, 对象池数据(对象, 对象容器.get()));
}
