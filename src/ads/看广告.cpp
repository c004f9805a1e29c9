// Rewarded steps of screens (see 看广告.h).
#include "ads/看广告.h"

#include "ads/Ads.h"
#include "engine/scene/game_object.h"

void 看完广告后(eng::Component& 主人, std::function<void()> 奖励, const char* 名称) {
    // The callback runs after this call has returned, so it keeps a Ref it can test for null, not
    // the reference 主人, which could dangle.
    eng::Ref<eng::Component> 谁 = &主人;
    Ads::PlayAd(eng::Callback<>(
                    [谁, 奖励 = std::move(奖励)] {
                        eng::Component* c = 谁.get();
                        if (c && !c->gameObject()->isDestroying()) 奖励();
                    },
                    名称),
                {}, {}, {});
}
