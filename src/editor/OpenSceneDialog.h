#pragma once

#include "app/gui/Window.h"

#include <optional>
#include <string>
#include <vector>

namespace Corvantis::GUI {

// The File menu's "Open Scene" dialog: a modal popup listing the open project's
// scenes, one button each; the chosen one becomes the active scene. Scenes that
// were active before stay loaded, with their unsaved changes.
class OpenSceneDialog : public Window {
public:
    static constexpr const char* Title = "Open Scene";

    // A scene of the project's list: its name and UUID as its file says, and the
    // file's path relative to the project folder.
    struct Listed {
        std::string name;
        std::string uuid;
        std::string path;
    };

    // Reads the open project's scene list and opens the dialog.
    void Open();
    // Every frame; shows the popup while open. It closes itself when a scene
    // starts playing.
    void Draw() override;

    // The open project's scenes in the project file's order. A listed file that is
    // missing or cannot be read is left out (the reason is logged).
    static std::vector<Listed> ReadList();
    // Makes the listed scene the active scene: the loaded copy when it is loaded
    // already, else the scene read from its file. Nothing on success, else why
    // not, for the user.
    static std::optional<std::string> Activate(const Listed& scene);

    // What the dialog lists, as read when it was opened.
    std::vector<Listed> scenes;

private:
    bool projectOpen = false;
    // Why the last choice failed.
    std::optional<std::string> problem;
};

} // namespace Corvantis::GUI
