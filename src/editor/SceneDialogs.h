#pragma once

#include "editor/NewSceneDialog.h"
#include "editor/OpenSceneDialog.h"

#include <imgui.h>

#include <string>

namespace Corvantis::GUI {

// The File menu's two scene dialogs, kept for the whole run (also across
// user-interface restarts), and what they share.
class SceneDialogs {
public:
    static NewSceneDialog& NewScene();
    static OpenSceneDialog& OpenScene();

    // The File menu's items "New Scene" and "Open Scene", disabled while a scene
    // is played. Call inside the File menu.
    static void DrawMenuItems();
    // Both dialogs; called once per frame after the window manager's windows.
    static void Draw();
    // Begins a scene dialog's modal popup while *open is set, as Window::BeginModal
    // does; a dialog left open when a scene starts playing is closed instead.
    // True while it is shown; then call Window::EndModal.
    static bool BeginDialog(const char* title, bool* open);
    // The narrowest a scene dialog is drawn: its whole title bar, and never
    // narrower than MinimumDialogWidth.
    static float MinimumWidth(const char* title);
    static constexpr float MinimumDialogWidth = 240.0f;

    // Scenes may be created and opened: not from Play until Stop, when the
    // active scene is the one being played.
    static bool ScenesChangeable();
    // Makes the loaded scene of that UUID the active scene; the selection, which
    // belongs to the scene left, is cleared first.
    static void Activate(const std::string& uuid);
    // A loaded scene, or a scene of the open project, has that name.
    static bool NameTaken(const std::string& name);

    static constexpr const char* WhilePlaying = "Scenes cannot be changed while a scene is played.";
    static inline const ImVec4 ProblemColour{1.0f, 0.4f, 0.4f, 1.0f};
};

} // namespace Corvantis::GUI
