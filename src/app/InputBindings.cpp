#include "app/InputBindings.h"

#include "app/Input.h"

InputBindings::InputBindings(Input* input) : input(input) {}

bool InputBindings::BindKey(int key, int trigger, Callback function)
{
    if (!function)
        return false;
    keyBindings[{key, trigger}] = std::move(function);
    return true;
}

bool InputBindings::BindMouseButton(int button, int trigger, Callback function)
{
    if (!function)
        return false;
    mouseButtonBindings[{button, trigger}] = std::move(function);
    return true;
}

void InputBindings::UnbindKey(int key, int trigger) { keyBindings.erase({key, trigger}); }

void InputBindings::UnbindMouseButton(int button, int trigger) { mouseButtonBindings.erase({button, trigger}); }

void InputBindings::SetScrollCallback(ScrollCallback function) { scrollCallback = std::move(function); }

void InputBindings::ClearScrollCallback() { scrollCallback = nullptr; }

void InputBindings::Clear()
{
    keyBindings.clear();
    mouseButtonBindings.clear();
    scrollCallback = nullptr;
}

void InputBindings::Dispatch()
{
    dispatchMap(keyBindings, [this](Trigger trigger) { return keyTriggerHolds(trigger); });
    dispatchMap(mouseButtonBindings, [this](Trigger trigger) { return buttonTriggerHolds(trigger); });
    dispatchScroll();
    input->ResetScroll();
    input->Update();
}

// A called function may change the map, so each step finds its successor again
// by key instead of keeping an iterator, and calls a copy of the function, which
// may replace or remove its own binding while it runs.
template <class Test>
void InputBindings::dispatchMap(BindingMap& bindings, Test holds)
{
    auto it = bindings.begin();
    while (it != bindings.end()) {
        const Trigger trigger = it->first;
        if (!holds(trigger)) {
            ++it;
            continue;
        }
        const Callback function = it->second;
        function();
        it = bindings.upper_bound(trigger);
    }
}

namespace {
// What each trigger code tests, given the three states of one key or button.
bool triggerHolds(int code, bool pressState, bool releaseState, bool downState)
{
    switch (code) {
    case Press: return pressState;
    case Release: return releaseState;
    case Down: return downState;
    default: return false;
    }
}
} // namespace

bool InputBindings::keyTriggerHolds(Trigger trigger) const
{
    const auto [key, code] = trigger;
    return triggerHolds(code, input->IsKeyHeld(key), input->IsKeyReleased(key), input->IsKeyDown(key));
}

bool InputBindings::buttonTriggerHolds(Trigger trigger) const
{
    const auto [button, code] = trigger;
    return triggerHolds(code, input->IsMouseButtonPressed(button), input->IsMouseButtonReleased(button),
                        input->IsMouseButtonDown(button));
}

// A NaN offset counts as scrolling, as != says; the callback decides what to do.
void InputBindings::dispatchScroll()
{
    const double x = input->GetScrollX();
    const double y = input->GetScrollY();
    if (!scrollCallback || (x == 0.0 && y == 0.0))
        return;
    const ScrollCallback function = scrollCallback;
    function(x, y);
}
