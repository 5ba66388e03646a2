#pragma once

#include "support/ImGuiHeadless.h"

#include <set>

// Mouse and keys fed to both the headless GUI and the editor's Input, as the
// windowing library's callbacks feed both in the editor. Everything still held is
// released when the helper goes, so no key leaks into the next test.
class MirroredInput {
public:
    explicit MirroredInput(ImGuiHeadless& gui) : gui(gui) {}
    ~MirroredInput();
    MirroredInput(const MirroredInput&) = delete;
    MirroredInput& operator=(const MirroredInput&) = delete;

    void MoveMouse(float x, float y);
    void MouseButton(int button, bool down);
    void Key(int glfwKey, bool down);
    // One wheel turn for the next dispatch and the next GUI frame.
    void Scroll(float amount);

private:
    ImGuiHeadless& gui;
    std::set<int> heldKeys;
    std::set<int> heldButtons;
};
