// The engine's component names for templates and scenes (see docs/templates.md).
#include "engine/ui/register_ui.h"

#include "engine/scene/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shape.h"
#include "engine/ui/text.h"

namespace eng {

// Fills the given registry with the concrete component types, each under the string that names it
// in templates and scenes; the shared bases Graphic and Selectable get no entry, since their
// fields are read through the types derived from them.
void registerUiComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.add<ScrollRect>("ScrollRect");
    r.add<Shape>("Shape");
}

}  // namespace eng
