// Pointer-event trigger: callbacks per pointer event kind on an object, in the order added.
#pragma once

#include <vector>

#include "engine/core/callback.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer.h"

namespace eng {

class EventTrigger : public Component, public PointerHandler {
  public:
    struct Entry {
        PointerEventType type;
        CallbackChain<PointerEventData&> callback;
    };
    std::vector<Entry> entries;

    bool handlesPointer(PointerEventType t) const override;
    void onPointer(PointerEventType t, PointerEventData& d) override;
};

}  // namespace eng
