#pragma once

namespace Corvantis::GUI {

// The main menu bar with the status strip and the play controls. After the bar it
// draws everything that floats above the docked views: the window manager's open
// windows, queued dialogs and pending file dialogs.
class TopBar {
public:
    static void Show();

    // The play controls; the only changes of the play state besides the frame loop's
    // single step.
    static void Play();
    static void Stop();
    static void Pause();
    static void Resume();
    static void Step();

private:
    static void drawFileMenu();
    static void drawSettingsMenu();
    static void drawWindowMenu();
    static void drawHelpMenu();
    static void drawDebugMenu();
    static void drawStatusStrip();
    static void drawPlayControls();
    // Writes the active scene into the project before play; false when it could not.
    static bool saveSceneForPlay();
    // Puts the scene written by Play back in place of the played one.
    static void restoreSceneAfterPlay();
};

} // namespace Corvantis::GUI
