/*
 * Owns the editor's fixed windows and two dialog queues, and draws them once per frame: the open
 * windows first, then the queued custom dialogs, then the registered file dialogs. Custom dialogs
 * are keyed by title and shown by OpenDialog. File-dialog registrations are keyed by the file
 * dialog's key and hold only a callback and display settings, while the shared FileDialog holds
 * the picker's state. Both draw passes walk copies of their queues, so callbacks may change the
 * queues during a pass.
 */
#include "app/gui/GuiManager.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/config/EngineConfig.h"
#include "scene/project/Project.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <new>
#include <utility>

using Corvantis::GUI::CustomDialog;
using Corvantis::GUI::DialogCallback;
using Corvantis::GUI::DialogEntry;
using Corvantis::GUI::FileDialog;

namespace {
// The one instance once Get has made it.
GuiManager* made = nullptr;
} // namespace

GuiManager& GuiManager::Get()
{
    static GuiManager instance;
    // made is set on every call, so ResetForTesting does nothing until Get has run once.
    made = &instance;
    return instance;
}

void GuiManager::ResetForTesting()
{
    if (made == nullptr)
        return;
    // The static instance is destroyed and rebuilt in place, so references obtained from Get stay
    // usable and now see a fresh manager, with the welcome-screen setting read again.
    std::destroy_at(made);
    ::new (static_cast<void*>(made)) GuiManager();
}

// windows lists pointers to the member windows in the order Draw visits them.
GuiManager::GuiManager()
    : welcomeScreen(Corvantis::EngineConfig::GetData().appearance.showWelcomeScreen),
      windows{&welcomeScreen,   &animation,      &packageManager, &log,   &projectWizard,    &preferences,
              &projectSettings, &projectBrowser, &versionControl, &about, &configErrorDialog}
{
}

DialogEntry GuiManager::AddDialog(std::shared_ptr<CustomDialog> dialog, DialogCallback callback, bool replace,
                                  int flags, ImVec2 minSize)
{
    if (!dialog) {
        spdlog::error("A dialog without an object cannot be queued");
        return {};
    }
    const std::string title = dialog->GetTitle();
    // Titles are the keys. For a duplicate, the queued dialog is kept and only its callback is
    // swapped; with replace, the old entry is dropped and the new dialog goes to the end. When the
    // entry is kept, its old flags and minSize stay.
    auto match = std::find_if(dialogs.begin(), dialogs.end(), [&](const DialogEntry& e) { return e.title == title; });
    if (match != dialogs.end()) {
        if (!replace) {
            match->callback = std::move(callback);
            // Returns a copy of the entry, not a reference into the queue.
            return *match;
        }
        dialogs.erase(match);
    }
    dialogs.push_back({std::move(dialog), title, flags, minSize, std::move(callback)});
    return dialogs.back();
}

void GuiManager::OpenDialog(const std::string& title)
{
    auto match = std::find_if(dialogs.begin(), dialogs.end(), [&](const DialogEntry& e) { return e.title == title; });
    if (match == dialogs.end())
        return;
    // An unknown title is ignored.
    match->dialog->open = true;
    // Opened between frames (by a window event) or after the dialogs were drawn,
    // it shows in the next frame, which an editor at rest would not draw.
    Corvantis::FrameScheduler::Get().RequestFrame();
}

DialogEntry GuiManager::OpenFileDialog(const std::string& key, DialogCallback callback, int flags, ImVec2 minSize)
{
    // A repeated registration only swaps the callback; the flags and minSize of the first
    // registration remain.
    auto match =
        std::find_if(fileDialogs.begin(), fileDialogs.end(), [&](const DialogEntry& e) { return e.title == key; });
    if (match != fileDialogs.end()) {
        match->callback = std::move(callback);
        return *match;
    }
    fileDialogs.push_back({nullptr, key, flags, minSize, std::move(callback)});
    return fileDialogs.back();
}

FileDialog::Config GuiManager::MakeFileDialogConfig(const std::string& path, int flags)
{
    FileDialog::Config config;
    // An empty path starts in the open project's root. When no project is open, the empty string
    // makes the file dialog start in the working folder.
    config.path = path.empty() ? openProjectFolder() : path;
    config.flags = flags;
    return config;
}

std::string GuiManager::openProjectFolder()
{
    const std::shared_ptr<Corvantis::Project::Project> project = Application::Get().GetProject();
    return project ? project->root.string() : std::string();
}

void GuiManager::Draw()
{
    if (showDemoWindow)
        ImGui::ShowDemoWindow(nullptr);
    if (showStyleEditor)
        drawStyleEditor();
    for (Corvantis::GUI::Window* window : windows) {
        if (window->open)
            window->Draw();
    }
    drawDialogs();
    drawFileDialogs();
}

void GuiManager::drawStyleEditor()
{
    ImGui::SetNextWindowPos(ImVec2(86.0f, 53.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(388.0f, 976.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Style Editor", &showStyleEditor))
        ImGui::ShowStyleEditor();
    ImGui::End();
}

void GuiManager::drawDialogs()
{
    // A callback may queue or replace dialogs: the pass walks a copy of the queue,
    // whose shared dialogs and entries outlive anything a callback removes.
    std::vector<DialogEntry> pass = dialogs;
    for (DialogEntry& entry : pass) {
        // The pointer refers to the element of the copy, so it stays valid even if a callback
        // changes dialogs. It is cleared after Draw so that it is used only during that call.
        entry.dialog->entry = &entry;
        entry.dialog->Draw();
        entry.dialog->entry = nullptr;
    }
}

void GuiManager::drawFileDialogs()
{
    FileDialog& fileDialog = FileDialog::Get();
    const std::vector<DialogEntry> pass = fileDialogs;
    for (const DialogEntry& entry : pass) {
        // Only the registration whose key is open draws anything. Display keeps returning true
        // from the answer until Close, so the callback runs once per answer only because of the
        // Close below.
        if (!fileDialog.Display(entry.title, entry.flags, entry.minSize, ImVec2(FLT_MAX, FLT_MAX)))
            continue;
        if (entry.callback) {
            // path lives on the stack for the whole call, as DialogCallback requires, and is empty
            // when the user cancelled.
            std::string path = fileDialog.GetFilePathName();
            entry.callback(fileDialog.IsOk(), &path);
        }
        // Unless the callback opened the dialog again, under this key or another.
        if (fileDialog.WasAnswered(entry.title))
            fileDialog.Close();
    }
}
