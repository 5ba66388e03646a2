#pragma once

namespace Corvantis::GUI {

// The modal dialogs "New Scene" and "Open Scene" of the File menu. Each is shown
// while its flag is set; its close button clears the flag.
class SceneDialogs {
public:
    // Asks for the popups whose flags are set (every frame; an open one stays as it is).
    static void OpenPopups();
    // The dialogs themselves.
    static void Draw();

    static inline bool newSceneOpen = false;
    static inline bool openSceneOpen = false;

private:
    static void drawDialog(const char* title, bool& open);
};

} // namespace Corvantis::GUI
