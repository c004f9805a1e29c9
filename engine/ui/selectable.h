// Controls that take presses: the selectable base with its colour states, buttons and toggles.
#pragma once

#include "engine/core/callback.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Graphic;

class Selectable : public UIBehaviour, public PointerHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    // Tints multiplied into the target graphic's colour for each state.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.92f, 0.92f, 0.92f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    State state() const;
    Color tint() const;
    // The graphic the state tint applies to: the first graphic on the same object.
    Graphic* targetGraphic() const;

    // A press that is no pointer's (the keyboard's): the control's click, when it is active,
    // enabled and interactable, as a click would be.
    void press();

    bool handlesPointer(PointerEventType t) const override;
    void onPointer(PointerEventType t, PointerEventData& d) override;

  protected:
    void readSelectable(class FieldReader& r);
    virtual void onClick() {}

  private:
    bool hovered_ = false;
    bool pressed_ = false;
};

class Button : public Cloneable<Button, Selectable> {
  public:
    Button() = default;
    Button(const Button& o) : Cloneable(o) {}  // listeners are not copied into clones
    CallbackChain<> onClickEvent;
    void read(const nlohmann::json& fields, ReadContext& ctx) override;

  protected:
    void onClick() override;
};

class Toggle : public Cloneable<Toggle, Selectable> {
  public:
    Toggle() = default;
    Toggle(const Toggle& o) : Cloneable(o), isOn(o.isOn), checkmark(o.checkmark) {}
    bool isOn = false;
    std::string checkmark;  // name of a descendant shown while on
    CallbackChain<bool> onValueChanged;
    void setIsOn(bool on);
    void awake() override;
    void read(const nlohmann::json& fields, ReadContext& ctx) override;

  protected:
    void onClick() override;

  private:
    void showCheckmark();
};

}  // namespace eng
