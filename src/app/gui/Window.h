#pragma once

#include <imgui.h>

#include <string>

namespace Corvantis::GUI {

// Anything the editor draws once per frame while its open flag is set.
class Window {
public:
    Window() = default;
    explicit Window(bool open) : open(open) {}
    virtual ~Window() = default;

    // Draws the window for the current frame.
    virtual void Draw() = 0;

    // Every editor window begins and ends here, so placing windows (docking) is
    // decided in one spot. Hooks of plugins run for the title, and a focused
    // window becomes the plugins' current window. Returns whether the window's
    // contents are to be drawn; EndWindow must follow either way.
    static bool BeginWindow(const std::string& title, bool* open, ImGuiWindowFlags flags = 0);
    static void EndWindow(const std::string& title);

    // A modal popup named by the title, shown while *open is set. It waits while
    // another popup holds its level, so two modals asked for at once take turns
    // instead of closing each other. True while shown; then call EndModal.
    static bool BeginModal(const std::string& title, bool* open, ImGuiWindowFlags flags = 0);
    static void EndModal(const std::string& title);
    // Called from inside the modal: clears the flag and closes the popup.
    static void CloseModal(bool* open);

    // Sizes the next window on its first use ever: the wanted size, shrunk to fit
    // the main viewport's work area, so no window opens past the screen's edges.
    static void SetFirstUseSize(ImVec2 wanted);

    bool open = false;
};

} // namespace Corvantis::GUI
