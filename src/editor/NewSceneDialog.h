#pragma once

#include "app/gui/Window.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Corvantis::GUI {

// The File menu's "New Scene" dialog: a modal popup asking for the name of an
// empty scene, which becomes the active scene. Nothing is written: the scene
// reaches the disk when it is played or autosaved.
class NewSceneDialog : public Window {
public:
    static constexpr const char* Title = "New Scene";
    static constexpr std::size_t NameCapacity = 256;

    // Opens the dialog; a name typed before and closed away is still there.
    void Open();
    // Every frame; shows the popup while open. It closes itself when a scene
    // starts playing.
    void Draw() override;

    // Builds an empty scene of that name with a new UUID and makes it the active
    // scene. Nothing on success, else why not, for the user: an empty name, a name
    // that a loaded scene or a scene of the open project has, or a played scene.
    static std::optional<std::string> Create(const std::string& name);

    // The name being typed, zero-terminated: at most 255 bytes.
    char name[NameCapacity] = {};

private:
    void create();

    // Why the last Create was refused, shown until the name changes.
    std::optional<std::string> problem;
};

} // namespace Corvantis::GUI
