#include "editor/AutoSave.h"

#include "app/Application.h"
#include "app/gui/Icons.h"
#include "editor/EditorUI.h"

#include <imgui.h>

#include <chrono>
#include <ctime>

namespace Corvantis::GUI {

namespace {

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
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

} // namespace

void AutoSave::Notify()
{
    Application& application = Application::Get();
    application.lastAutosave.text = localTimeText();
    application.editorUI->autoSave.open = true;
    application.lastAutosave.time = steadyNanoseconds();
}

bool AutoSave::IsWithinTime(std::int64_t stampNanoseconds, std::int64_t nowNanoseconds)
{
    return nowNanoseconds - stampNanoseconds <= VisibleNanoseconds;
}

void AutoSave::Draw()
{
    const AutosaveStatus& status = Application::Get().lastAutosave;
    if (!IsWithinTime(status.time, steadyNanoseconds())) {
        open = false;
        return;
    }
    const ImVec2 size(235.0f, 32.0f);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x - size.x - 10.0f,
                                   viewport->Pos.y + viewport->Size.y - size.y - 10.0f));
    ImGui::SetNextWindowSize(size);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin(ICON_CI_SAVE " Autosave", &open, flags))
        ImGui::Text("Autosaved: %s", status.text.c_str());
    ImGui::End();
}

} // namespace Corvantis::GUI
