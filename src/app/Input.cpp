/*
 * Keeps one process-wide keyboard and mouse state that the GLFW callbacks write while events are
 * polled and the query methods read. Update copies the current tables into the previous ones and
 * measures cursor movement, so each edge query compares this update with the last.
 * InputBindings::Dispatch calls Update after running its bindings. Scroll offsets add up across
 * callbacks until ResetScroll.
 */
#include "app/Input.h"

#include "app/FrameScheduler.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <memory>
#include <new>

Input& Input::Get()
{
    static Input instance;
    return instance;
}

void Input::ResetForTesting()
{
    Input& input = Get();
    // Destroying and rebuilding in place keeps the address Get returns, so references held
    // elsewhere stay valid.
    std::destroy_at(&input);
    ::new (static_cast<void*>(&input)) Input();
}

void Input::AttachWindow(GLFWwindow* target)
{
    window = target;
    // The callbacks these replace are not kept.
    glfwSetKeyCallback(target, &Input::KeyCallback);
    glfwSetMouseButtonCallback(target, &Input::MouseButtonCallback);
    glfwSetCursorPosCallback(target, &Input::CursorPosCallback);
    glfwSetScrollCallback(target, &Input::ScrollCallback);
}

void Input::Update()
{
    previousKeys = keys;
    previousButtons = buttons;
    // Example: a cursor at 130 that was at 100 at the last Update gives deltaX 30; with no move
    // since, the next Update gives 0.
    deltaX = cursorX - previousX;
    deltaY = cursorY - previousY;
    previousX = cursorX;
    previousY = cursorY;
}

void Input::ResetScroll()
{
    scrollX = 0.0;
    scrollY = 0.0;
}

bool Input::IsKeyDown(int key) const { return isKey(key) && keys[key] != 0; }

// True only from the second Update after the press, since previousKeys must already hold it.
bool Input::IsKeyHeld(int key) const { return isKey(key) && keys[key] != 0 && previousKeys[key] != 0; }

bool Input::IsKeyReleased(int key) const { return isKey(key) && keys[key] == 0 && previousKeys[key] != 0; }

bool Input::IsMouseButtonDown(int button) const { return isButton(button) && buttons[button] != 0; }

bool Input::IsMouseButtonPressed(int button) const
{
    return isButton(button) && buttons[button] != 0 && previousButtons[button] == 0;
}

bool Input::IsMouseButtonReleased(int button) const
{
    return isButton(button) && buttons[button] == 0 && previousButtons[button] != 0;
}

bool Input::IsAnyDown() const
{
    const auto down = [](std::uint8_t state) { return state != 0; };
    return std::any_of(keys.begin(), keys.end(), down) || std::any_of(buttons.begin(), buttons.end(), down);
}

// Repeats leave the state as it is: the key is already down.
void Input::applyAction(std::uint8_t& state, int action)
{
    if (action == GLFW_PRESS)
        state = 1;
    else if (action == GLFW_RELEASE)
        state = 0;
}

void Input::KeyCallback(GLFWwindow*, int key, int, int action, int)
{
    // Input is noted before the range check, so an unknown key still counts as input.
    Corvantis::FrameScheduler::Get().NoteInput();
    if (isKey(key))
        applyAction(Get().keys[key], action);
}

void Input::MouseButtonCallback(GLFWwindow*, int button, int action, int)
{
    Corvantis::FrameScheduler::Get().NoteInput();
    if (isButton(button))
        applyAction(Get().buttons[button], action);
}

void Input::CursorPosCallback(GLFWwindow*, double x, double y)
{
    Corvantis::FrameScheduler::Get().NoteInput();
    Input& input = Get();
    input.cursorX = x;
    input.cursorY = y;
}

void Input::ScrollCallback(GLFWwindow*, double xOffset, double yOffset)
{
    Corvantis::FrameScheduler::Get().NoteInput();
    Input& input = Get();
    input.scrollX += xOffset;
    input.scrollY += yOffset;
}
