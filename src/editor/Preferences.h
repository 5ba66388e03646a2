#pragma once

#include "app/gui/Window.h"
#include "editor/PreferencesSplitter.h"

#include <string>
#include <vector>

namespace Corvantis::GUI {

// The editor settings window. Every control writes straight into the live
// settings record (EngineConfig), so most changes act at once; "Save" writes the
// record to "settings.json". There is no undo: closing the window keeps the
// edited values for the rest of the run, unsaved.
class Preferences : public Window {
public:
    Preferences() : Window(false) {}

    // The icon and the translated "Preferences".
    static std::string Title();

    void Draw() override;

    // The panes, each drawing the current frame's form over the live settings.
    static void drawGeneralLoggingPane();
    static void drawGeneralProjectsPane();
    static void drawGeneralSystemIntegrationPane(PreferencesSplitter::PaneChoices& choices);
    // selected: the table's selected row, -1 for none.
    static void drawGeneralPluginsPane(int& selected);
    static void drawUIAppearancePane();
    static void drawUIWorkspacesPane();
    static void drawUIProjectBrowserPane();
    static void drawUILocalizationPane();
    // selected: the index of the device shown, -1 while no output is open.
    static void drawIOAudioPane(int& selected);
    static void drawAdvancedGraphicsPane();

    // The "Requires restart" marker as one line.
    static void drawRestartNotice();
    // The button that opens the GUI library's style editor.
    static void drawStyleEditorButton();

    // The output device the audio pane shows while an output is open: the index of
    // the device in use among the names when it is there, else the pane's previous
    // choice while that is still a valid index, else the first device (0); -1
    // without devices. The device in use, not the setting: a configured device
    // that failed to open at start is not the output.
    static int ShownDeviceIndex(const std::vector<std::string>& devices, const std::string& inUse, int previous);

    PreferencesSplitter splitter;
};

} // namespace Corvantis::GUI
