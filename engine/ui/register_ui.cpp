// The engine's component names for templates and scenes (see docs/templates.md).
#include "ui/register_ui.h"

#include "scene/audio_source.h"
#include "scene/registry.h"
#include "ui/event_trigger.h"
#include "ui/image.h"
#include "ui/layout_group.h"
#include "ui/scroll_view.h"
#include "ui/selectable.h"
#include "ui/text.h"

namespace eng {

void registerUiComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.add<ScrollRect>("ScrollRect");
}

}  // namespace eng
