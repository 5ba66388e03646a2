#pragma once

#include <imgui.h>

#include <string>

namespace Corvantis::GUI {

// Anything the editor draws once per frame while its open flag is set.
class Window {
public:
    Window() = default;
    explicit Window(bool open) : open(open) {}
    virtual ~Window();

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

    // A modal for what the user must see at once (an error): while another modal
    // holds the screen, this one is drawn inside it, stacked on top, from the
    // next frame on, instead of waiting for it to close. Shown while `open` is set;
    // true while shown, then call EndModal.
    bool BeginModalOnTop(const std::string& title, ImGuiWindowFlags flags = 0);

    // Sizes the next window on its first use ever: the wanted size, shrunk to fit
    // the main viewport's work area, so no window opens past the screen's edges.
    static void SetFirstUseSize(ImVec2 wanted);

    bool open = false;

private:
    // Draws the windows waiting to be stacked on the modal being ended.
    static void drawStackedWindows();

    // The frame in which BeginModalOnTop last drew this window stacked on another modal.
    int stackedFrame = -1;
};

} // namespace Corvantis::GUI
