#pragma once

namespace Corvantis::GUI {

// The main menu bar: the menus File, Entity, Settings, Window and Help (and
// "Internal Debug" when asked for on the command line), the status strip with the
// play controls on its right, and after the bar everything that floats above the
// docked views: the window manager's open windows, queued dialogs and pending file
// dialogs, then the scene dialogs. Holds no data of its own.
class TopBar {
public:
    static void Show();
    // Before anything is laid out below the bar: the GUI library takes the main menu
    // bar's room out of the main viewport's work area only from the frame after the
    // bar was first drawn, so this reserves it ahead, and the dock space under the
    // bar has its settled size from the first frame on. Once a frame.
    static void ReserveRoom();

private:
    static void drawFileMenu();
    static void drawEntityMenu();
    static void drawSettingsMenu();
    static void drawWindowMenu();
    static void drawHelpMenu();
    static void drawDebugMenu();
    static void drawStatusStrip();
};

} // namespace Corvantis::GUI
