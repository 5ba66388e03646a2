#pragma once

#include "app/gui/ConfigErrorDialog.h"
#include "app/gui/CustomDialog.h"
#include "app/gui/DialogEntry.h"
#include "app/gui/FileDialog.h"
#include "app/gui/Window.h"
#include "editor/About.h"
#include "editor/Animation.h"
#include "editor/Log.h"
#include "editor/Preferences.h"
#include "editor/ProjectBrowser.h"
#include "editor/ProjectSettings.h"
#include "editor/ProjectWizard.h"
#include "editor/WelcomeScreen.h"
#include "packages/PackageManager.h"
#include "packages/VersionControl.h"

#include <memory>
#include <string>
#include <vector>

// The process-wide owner of the editor's free-floating windows (by value, for the
// whole run, across user-interface restarts), the queue of custom dialogs keyed by
// title and the file-dialog registrations keyed by the file dialog's key.
class GuiManager {
public:
    static GuiManager& Get();
    // For tests: puts the one instance back as a new process makes it; nothing
    // when none was made yet.
    static void ResetForTesting();

    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    // Queues a dialog; it is not opened. A queued dialog of the same title is kept
    // with only its callback replaced, or, with replace, removed and the new one
    // appended. Returns a copy of the entry now in the queue.
    Corvantis::GUI::DialogEntry AddDialog(std::shared_ptr<Corvantis::GUI::CustomDialog> dialog,
                                          Corvantis::GUI::DialogCallback callback, bool replace, int flags,
                                          ImVec2 minSize);
    // Opens the queued dialog of that title, which shows from the next frame on (a
    // frame is asked for); nothing without one.
    void OpenDialog(const std::string& title);

    // Registers (or gives a new callback to) the file dialog of a key; the callback
    // gets (confirmed, pointer to the chosen path as std::string) when it closes.
    Corvantis::GUI::DialogEntry OpenFileDialog(const std::string& key, Corvantis::GUI::DialogCallback callback,
                                               int flags, ImVec2 minSize);
    // Settings for the shared file dialog: the given start folder, or the open
    // project's folder when it is empty.
    Corvantis::GUI::FileDialog::Config MakeFileDialogConfig(const std::string& path, int flags);

    void ToggleDemoWindow() { showDemoWindow = !showDemoWindow; }

    // Draws, in this order: the demo window, the style editor, every open window,
    // every queued dialog, every registered file dialog. Dialog callbacks may queue
    // or replace dialogs meanwhile: those show from the next frame on.
    void Draw();

    Corvantis::GUI::WelcomeScreen welcomeScreen;
    Corvantis::GUI::Animation animation;
    Corvantis::GUI::PackageManager packageManager;
    Corvantis::GUI::Log log{true};
    Corvantis::GUI::ProjectWizard projectWizard;
    Corvantis::GUI::Preferences preferences;
    Corvantis::GUI::ProjectSettings projectSettings;
    Corvantis::GUI::ProjectBrowser projectBrowser{true};
    Corvantis::GUI::VersionControl versionControl;
    Corvantis::GUI::About about;
    Corvantis::GUI::ConfigErrorDialog configErrorDialog;
    // The eleven windows above, in that order.
    const std::vector<Corvantis::GUI::Window*> windows;
    std::vector<Corvantis::GUI::DialogEntry> dialogs;
    std::vector<Corvantis::GUI::DialogEntry> fileDialogs;
    bool showStyleEditor = false;
    bool showDemoWindow = false;

private:
    GuiManager();

    void drawStyleEditor();
    void drawDialogs();
    void drawFileDialogs();
    // The open project's folder, empty without one.
    static std::string openProjectFolder();
};
