/*
 * Saves the active scene on request and shows a small bottom-right notice for a fixed time
 * afterwards. Notify writes the outcome and a steady-clock stamp into the application's shared
 * lastAutosave status and sets this window's open flag. Draw reads that status every frame and
 * hides the notice once the stamp is older than VisibleNanoseconds. Until then it asks the frame
 * scheduler for one more frame, so the notice disappears even when nothing else redraws.
 */
#include "editor/AutoSave.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/UIHooks.h"
#include "editor/EditorUI.h"
#include "editor/ProjectScenes.h"
#include "scene/project/Project.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <ctime>

namespace Corvantis::GUI {

namespace {

// Steady-clock time in nanoseconds, so a change to the system clock neither stretches nor cuts
// short the notice.
std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Weekday, month, day, time and year with a line break, as ctime writes them.
std::string localTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills this local struct rather than shared static storage; %e pads a one-digit
    // day with a space.
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

// True when the user's edits are on disk afterwards.
bool storeActiveScene(const Corvantis::Project::Project& project)
{
    const std::shared_ptr<Scene> scene = Application::Get().sceneManager.GetActiveScene();
    // No active scene means there is nothing to write, and that counts as success.
    return !scene || ProjectScenes::Store(*scene, project);
}

} // namespace

void AutoSave::Notify()
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    if (!project) {
        spdlog::debug("Autosave: no project is open, nothing to save");
        return;
    }
    if (application.editorMode != 0) {
        spdlog::info("Autosave skipped: the scene is being played");
        return;
    }
    AutosaveStatus& status = application.lastAutosave;
    status.failed = !storeActiveScene(*project);
    (status.failed ? status.failureText : status.text) = localTimeText();
    if (status.failed)
        spdlog::error("Autosave failed: the scene '{}' or the project file was not written",
                      application.sceneManager.GetActiveScene()->GetName());
    application.editorUI->autoSave.open = true;
    // Stamped after the write, so the notice's time counts from the end of the save.
    status.time = steadyNanoseconds();
}

bool AutoSave::IsWithinTime(std::int64_t stampNanoseconds, std::int64_t nowNanoseconds)
{
    // The bound is inclusive: with the stamp at 1,000,000,000 the notice is still within its time
    // at 6,000,000,000 and out one nanosecond later.
    return nowNanoseconds - stampNanoseconds <= VisibleNanoseconds;
}

void AutoSave::Draw()
{
    const AutosaveStatus& status = Application::Get().lastAutosave;
    const std::int64_t now = steadyNanoseconds();
    if (!IsWithinTime(status.time, now)) {
        open = false;
        return;
    }
    // A frame just after the notice's time is up takes it away.
    const std::int64_t left = status.time + VisibleNanoseconds - now;
    // With 2,000,000,000 ns left, the frame is requested in 2.000000001 s, one nanosecond past the
    // last instant IsWithinTime still accepts.
    Corvantis::FrameScheduler::Get().RequestFrameIn(static_cast<double>(left + 1) * 1e-9);
    const ImVec2 size(235.0f, 32.0f);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Bottom-right with a 10-pixel margin: on a 1920 by 1080 viewport at the origin, the window's
    // corner sits at 1675, 1038.
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x - size.x - 10.0f,
                                   viewport->Pos.y + viewport->Size.y - size.y - 10.0f));
    ImGui::SetNextWindowSize(size);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoFocusOnAppearing;
    const bool visible = ImGui::Begin(Title, &open, flags);
    // The hooks run whether or not Begin reported the window visible, and End follows
    // unconditionally, as Dear ImGui requires.
    UIHooks::RunPreDrawHooks(Title);
    if (visible) {
        if (status.failed)
            ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", FailedText);
        else
            ImGui::Text("Autosaved: %s", status.text.c_str());
    }
    UIHooks::RunPostDrawHooks(Title);
    ImGui::End();
}

} // namespace Corvantis::GUI
