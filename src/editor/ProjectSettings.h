#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

#include <array>
#include <optional>
#include <string>

namespace Corvantis::Project {
struct ProjectSettingsData;
}

namespace Corvantis::GUI {

// The open project's settings (product name, company, description, version,
// multisampling), edited in place; "Save" writes the project, settings and
// packages files. Multisampling changes rebuild the scene image at once.
class ProjectSettings : public Window {
public:
    static constexpr const char* Title = ICON_CI_SETTINGS " Project Settings";
    // The sample counts the slider offers.
    static constexpr std::array<int, 3> SampleChoices{2, 4, 8};
    // Where the slider starts for a project without multisampling: 4 samples.
    static constexpr int DefaultChoice = 1;

    ProjectSettings() : Window(false) {}

    void Draw() override;

    // The slider position for a stored count: the largest choice not above it (the
    // default choice for lower counts and 0), so the slider starts where the project stands.
    static int ChoiceIndexFor(int storedCount);

    // Sets the count of the project's settings to the requested one, lowered to
    // the GL's limit when that is known, and rebuilds the scene image. A lowered
    // count is logged once for the window's life.
    void ApplySampleCount(Corvantis::Project::ProjectSettingsData& settings, int requested);

    // The GL's most samples per pixel; read from the GL once a scene image exists
    // (a GL context is current then), unknown before.
    std::optional<int> sampleLimit;
    // What the last "Save" did, shown beside the button; empty before any.
    std::string saveStatus;

private:
    void drawProjectTab();
    void drawGraphicsTab();
    void save();
    static void recreateSceneImage();

    bool loweredLogged = false;
};

} // namespace Corvantis::GUI
