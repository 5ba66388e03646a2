#pragma once

#include <imgui.h>

// A GUI context without any GL, made current while it lives: the font atlas built
// on the CPU, a display size, 60 frames a second, no ini or log file, and the key
// map of the GLFW backend (so simulated keys are GLFW key codes). The context that
// was current before is current again afterwards.
class HeadlessContext {
public:
    explicit HeadlessContext(float width = 1280.0f, float height = 800.0f);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    ImGuiContext* Get() const { return context; }
    void MakeCurrent() const { ImGui::SetCurrentContext(context); }

private:
    ImGuiContext* context = nullptr;
    ImGuiContext* previous = nullptr;
};
