/*
 * Sits between GLFW and the GUI backend's callbacks: each callback stamps the event with
 * glfwGetTime and queues it. Deliver passes one frame's share to the saved callbacks, and AlignGui
 * then sets the GUI's delta time and, when needed, its mouse state. Each frame must call Deliver,
 * then the backend's new frame, then AlignGui. buttonsDown and cursor follow only the events
 * already delivered.
 */
#include "app/InputEventQueue.h"

#include "app/FrameScheduler.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace Corvantis {

namespace {
// The GUI's clock moves on by at least this much a frame: it asks for a positive step.
constexpr double SmallestGuiStep = 1e-4;

// The usual overload set for std::visit: one call operator per event type.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Deduction guide, so Overloaded{...} needs no template arguments.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// GLFW_REPEAT leaves a key as it is, so it never splits a frame.
bool changesState(int action) { return action == GLFW_PRESS || action == GLFW_RELEASE; }

// Whether the action changes a key or button that `changed` holds; marks it if not.
template <std::size_t Slots>
bool changesAgain(std::bitset<Slots>& changed, int code, int action)
{
    // Repeats and codes outside the bitset never make an event wait. Example: a key's press sets
    // its bit, and its release in the same frame finds the bit set, so the release waits.
    if (!changesState(action) || code < 0 || static_cast<std::size_t>(code) >= changed.size())
        return false;
    if (changed.test(static_cast<std::size_t>(code)))
        return true;
    changed.set(static_cast<std::size_t>(code));
    return false;
}
} // namespace

InputEventQueue& InputEventQueue::Get()
{
    static InputEventQueue instance;
    return instance;
}

void InputEventQueue::Attach(GLFWwindow* target)
{
    assert(target != nullptr);
    if (target == nullptr)
        return;
    // Re-attaching first restores the earlier window's callbacks and empties its queue.
    if (window != nullptr)
        Detach();
    window = target;
    // Each glfwSet*Callback returns the callback it replaces; those become the sinks that events
    // are handed to.
    sinks.key = glfwSetKeyCallback(window, &InputEventQueue::KeyCallback);
    sinks.character = glfwSetCharCallback(window, &InputEventQueue::CharCallback);
    sinks.button = glfwSetMouseButtonCallback(window, &InputEventQueue::MouseButtonCallback);
    sinks.cursor = glfwSetCursorPosCallback(window, &InputEventQueue::CursorPosCallback);
    sinks.scroll = glfwSetScrollCallback(window, &InputEventQueue::ScrollCallback);
    sinks.enter = glfwSetCursorEnterCallback(window, &InputEventQueue::CursorEnterCallback);
    sinks.focus = glfwSetWindowFocusCallback(window, &InputEventQueue::WindowFocusCallback);
}

void InputEventQueue::Detach()
{
    if (window == nullptr)
        return;
    // Nothing is dropped: a release held back would leave its key down for good.
    while (!events.empty()) {
        const Event event = std::move(events.front());
        events.pop_front();
        hand(event);
    }
    glfwSetKeyCallback(window, sinks.key);
    glfwSetCharCallback(window, sinks.character);
    glfwSetMouseButtonCallback(window, sinks.button);
    glfwSetCursorPosCallback(window, sinks.cursor);
    glfwSetScrollCallback(window, sinks.scroll);
    glfwSetCursorEnterCallback(window, sinks.enter);
    glfwSetWindowFocusCallback(window, sinks.focus);
    window = nullptr;
    // Clearing the saved callbacks, the tracked state and both clock readings lets a later Attach
    // start fresh. The first Deliver after it takes its clock from `now`.
    sinks = {};
    buttonsDown.reset();
    cursor.reset();
    buttonChanged = false;
    guiTime.reset();
    previousGuiTime.reset();
}

void InputEventQueue::Deliver(double now)
{
    if (window == nullptr)
        return;
    Taken taken;
    std::optional<double> lastAt;
    // The first event never waits, since `taken` starts empty. So while any events are held, each
    // frame hands over at least one.
    while (!events.empty() && !waits(events.front(), taken)) {
        const Event event = std::move(events.front());
        events.pop_front();
        lastAt = event.at;
        hand(event);
    }
    buttonChanged = taken.buttons.any();
    // Frames held back from events go by the time the events came at; once the
    // queue is empty the clock is the frame's own again.
    const double at = Holding() && lastAt ? *lastAt : now;
    previousGuiTime = guiTime;
    // The clock always advances and never goes back. With guiTime 10.0 and held events stamped
    // 9.99, it becomes 10.0001.
    guiTime = guiTime ? std::max(at, *guiTime + SmallestGuiStep) : at;
    // The request makes the next frame come at once instead of waiting for new input.
    if (Holding())
        FrameScheduler::Get().RequestFrame();
}

void InputEventQueue::AlignGui(ImGuiIO& io) const
{
    if (window == nullptr)
        return;
    // Both readings exist from the second Deliver after Attach, and their difference is at least
    // SmallestGuiStep.
    if (guiTime && previousGuiTime)
        io.DeltaTime = static_cast<float>(*guiTime - *previousGuiTime);
    // Else the backend's reading stands: it is the events' own, or ahead of them,
    // and it follows changes no event reports (the window moving under the pointer).
    if (!Holding() && !buttonChanged)
        return;
    for (int i = 0; i < IM_ARRAYSIZE(io.MouseDown) && i < ButtonSlots; ++i)
        io.MouseDown[i] = buttonsDown[static_cast<std::size_t>(i)];
    // The delivered position replaces only a valid reading, so a pointer the backend reports as
    // absent stays absent.
    if (cursor && ImGui::IsMousePosValid(&io.MousePos))
        io.MousePos = ImVec2(static_cast<float>(cursor->x), static_cast<float>(cursor->y));
}

bool InputEventQueue::waits(const Event& event, Taken& taken)
{
    if (const auto* key = std::get_if<Key>(&event.what))
        return changesAgain(taken.keys, key->key, key->action);
    if (const auto* button = std::get_if<Button>(&event.what)) {
        // Example: a press, a move and a release polled together take three frames. The press goes
        // alone; the move follows, since it waited behind the changed button; the release comes
        // last, since it waited behind the move.
        if (button->action == GLFW_RELEASE && taken.moved)
            return true;
        return changesAgain(taken.buttons, button->button, button->action);
    }
    if (std::holds_alternative<Cursor>(event.what)) {
        // Scroll, character, enter and focus events never wait.
        if (taken.buttons.any())
            return true;
        taken.moved = true;
    }
    return false;
}

void InputEventQueue::hand(const Event& event)
{
    GLFWwindow* const target = window;
    const Sinks& to = sinks;
    std::visit(Overloaded{
                   [&](const Key& e) {
                       if (to.key)
                           to.key(target, e.key, e.scancode, e.action, e.mods);
                   },
                   [&](const Character& e) {
                       if (to.character)
                           to.character(target, e.codepoint);
                   },
                   [&](const Button& e) {
                       // Tracked before being passed on, so AlignGui can give the GUI the buttons
                       // as the delivered events left them.
                       if (e.button >= 0 && e.button < ButtonSlots && changesState(e.action))
                           buttonsDown.set(static_cast<std::size_t>(e.button), e.action == GLFW_PRESS);
                       if (to.button)
                           to.button(target, e.button, e.action, e.mods);
                   },
                   [&](const Cursor& e) {
                       cursor = e;
                       if (to.cursor)
                           to.cursor(target, e.x, e.y);
                   },
                   [&](const Scroll& e) {
                       if (to.scroll)
                           to.scroll(target, e.x, e.y);
                   },
                   [&](const Enter& e) {
                       if (to.enter)
                           to.enter(target, e.entered);
                   },
                   [&](const Focus& e) {
                       if (to.focus)
                           to.focus(target, e.focused);
                   },
               },
               event.what);
}

void InputEventQueue::hold(GLFWwindow* from, Event event)
{
    InputEventQueue& queue = Get();
    // Events from another window, or after Detach, are dropped rather than queued.
    if (queue.window == nullptr || from != queue.window)
        return;
    queue.events.push_back(std::move(event));
    FrameScheduler::Get().NoteInput();
}

void InputEventQueue::KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    // The stamp is the polling time, which Deliver uses as the GUI clock while events are held
    // back.
    hold(window, {glfwGetTime(), Key{key, scancode, action, mods}});
}

void InputEventQueue::CharCallback(GLFWwindow* window, unsigned int codepoint)
{
    hold(window, {glfwGetTime(), Character{codepoint}});
}

void InputEventQueue::MouseButtonCallback(GLFWwindow* window, int button, int action, int mods)
{
    hold(window, {glfwGetTime(), Button{button, action, mods}});
}

void InputEventQueue::CursorPosCallback(GLFWwindow* window, double x, double y)
{
    hold(window, {glfwGetTime(), Cursor{x, y}});
}

void InputEventQueue::ScrollCallback(GLFWwindow* window, double xOffset, double yOffset)
{
    hold(window, {glfwGetTime(), Scroll{xOffset, yOffset}});
}

void InputEventQueue::CursorEnterCallback(GLFWwindow* window, int entered)
{
    hold(window, {glfwGetTime(), Enter{entered}});
}

void InputEventQueue::WindowFocusCallback(GLFWwindow* window, int focused)
{
    hold(window, {glfwGetTime(), Focus{focused}});
}

} // namespace Corvantis
