/*
 * Sends each input both to the ImGuiHeadless io and to the editor's Input callbacks, and tracks
 * which keys and buttons are held so the destructor can release them.
 */
#include "support/MirroredInput.h"

#include "app/Input.h"

#include <GLFW/glfw3.h>

MirroredInput::~MirroredInput()
{
    // Iterates over a copy, because Key and MouseButton erase from the set while it is released.
    for (const int key : std::set<int>(heldKeys))
        Key(key, false);
    for (const int button : std::set<int>(heldButtons))
        MouseButton(button, false);
    // Input is updated and its scroll reset after the releases, so the next test starts with no
    // held state and no wheel turn.
    Input::Get().Update();
    Input::Get().ResetScroll();
}

void MirroredInput::MoveMouse(float x, float y)
{
    gui.MoveMouse(x, y);
    // The callbacks are called directly with a null window, since no GLFW window exists.
    Input::CursorPosCallback(nullptr, x, y);
}

void MirroredInput::MouseButton(int button, bool down)
{
    gui.MouseButton(button, down);
    Input::MouseButtonCallback(nullptr, button, down ? GLFW_PRESS : GLFW_RELEASE, 0);
    if (down)
        heldButtons.insert(button);
    else
        heldButtons.erase(button);
}

void MirroredInput::Key(int glfwKey, bool down)
{
    gui.Key(glfwKey, down);
    Input::KeyCallback(nullptr, glfwKey, 0, down ? GLFW_PRESS : GLFW_RELEASE, 0);
    if (down)
        heldKeys.insert(glfwKey);
    else
        heldKeys.erase(glfwKey);
}

void MirroredInput::Scroll(float amount)
{
    ImGui::GetIO().MouseWheel = amount;
    Input::ScrollCallback(nullptr, 0.0, amount);
}
