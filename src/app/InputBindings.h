#pragma once

#include <functional>
#include <map>
#include <utility>

class Input;

// Trigger code of a binding. Keys: Press fires in every dispatch while the key is
// held since the previous one, Release once after release, Down while down.
// Mouse buttons: Press fires once per press, Release once after release, Down
// while down.
enum InputAction : int { Press = 0, Release = 1, Down = 2 };

// Functions bound to key and mouse-button triggers and one scroll function, run by
// Dispatch once per frame. A bound function may itself bind, unbind or clear.
class InputBindings {
public:
    using Callback = std::function<void()>;
    using ScrollCallback = std::function<void(double, double)>;

    explicit InputBindings(Input* input);

    // Replace what that pair had; an empty function is refused (false).
    bool BindKey(int key, int trigger, Callback function);
    bool BindMouseButton(int button, int trigger, Callback function);
    void UnbindKey(int key, int trigger);
    void UnbindMouseButton(int button, int trigger);

    void SetScrollCallback(ScrollCallback function);
    void ClearScrollCallback();
    void Clear();

    // Runs the key bindings (by key, then trigger), then the mouse-button bindings,
    // then the scroll function with the summed offsets; resets the scroll and
    // updates Input so the next dispatch compares with this one.
    void Dispatch();

private:
    using Trigger = std::pair<int, int>;
    using BindingMap = std::map<Trigger, Callback>;

    template <class Test>
    static void dispatchMap(BindingMap& bindings, Test holds);
    bool keyTriggerHolds(Trigger trigger) const;
    bool buttonTriggerHolds(Trigger trigger) const;
    void dispatchScroll();

    Input* input;
    BindingMap keyBindings;
    BindingMap mouseButtonBindings;
    ScrollCallback scrollCallback;
};
