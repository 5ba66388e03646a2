#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

#include <cstdint>

namespace Corvantis::GUI {

// The periodic autosave and its transient notice in the bottom-right corner,
// visible for five seconds after each autosave.
class AutoSave : public Window {
public:
    static constexpr std::int64_t VisibleNanoseconds = 5'000'000'000;
    static constexpr const char* Title = ICON_CI_SAVE " Autosave";

    // The autosave, when the countdown has run out. With a project open and the
    // editor in Edit mode it stores the active scene and the project file the way
    // Play does when the scene changed since it was last read or stored; one
    // nobody changed is not written, as when the editor closes
    // (ProjectScenes::Store). The notice opens either way: "Autosaved" with the
    // local time when everything there was to write was written, otherwise the
    // failure (logged where it happened).
    // With no project open, or while a scene is played (the scene then holds the
    // game's state, not the user's edits), nothing is written and nothing shown.
    static void Notify();

    // Every frame, whatever the open flag: the notice closes itself once its time is up.
    void Draw() override;

    // Whether the notice is still within its time at the steady-clock reading now.
    static bool IsWithinTime(std::int64_t stampNanoseconds, std::int64_t nowNanoseconds);

    // The notice's text after a failed autosave.
    static constexpr const char* FailedText = "Autosave failed: see the log";
};

} // namespace Corvantis::GUI
