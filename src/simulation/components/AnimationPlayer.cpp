#include "simulation/components/AnimationPlayer.h"

#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "app/gui/components/FormTable.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <optional>
#include <string_view>
#include <utility>

namespace Corvantis::ECS {

using Animation::AnimationDriver;
using GUI::FileDialog;

namespace {

const ImVec4 ProblemColour(1.0f, 0.0f, 0.0f, 1.0f);

// The chosen path once the dialog of the key was answered (empty when
// cancelled); nothing while it is still open. Closes it when answered.
std::optional<std::string> answerOf(const char* key)
{
    FileDialog& dialog = FileDialog::Get();
    if (!dialog.Display(key))
        return std::nullopt;
    std::string chosen = dialog.IsOk() ? dialog.GetFilePathName() : std::string();
    dialog.Close();
    return chosen;
}

// The shared file dialog under the key, for driver files, starting in the open
// project's folder.
void openFileDialog(const char* key, const char* title, FileDialog::Mode mode)
{
    FileDialog::Config config = GuiManager::Get().MakeFileDialogConfig("", FileDialog::FlagModal);
    config.mode = mode;
    FileDialog::Get().Open(key, title, ".animdvr", config);
}

constexpr std::string_view Categories[] = {"Animation"};
} // namespace

AnimationPlayer::AnimationPlayer()
{
    name = "Animation Player";
    description = "Animation Player Component\nAllows 2D animation sequencing and playing";
    categories = Categories;
}

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Update(Entity*) {}

void AnimationPlayer::OnLoad(Entity*) {}

nlohmann::json AnimationPlayer::Serialize(Entity*)
{
    return {{"driverPath", driverPath.empty() ? std::string() : AnimationDriver::Store(driverPath)}};
}

void AnimationPlayer::Deserialize(const ComponentData& data, Entity*)
{
    const auto stored = data["driverPath"].String();
    driverPath = AnimationDriver::Locate(stored);
    driver.reset();
    // A new component has no driver to read yet.
    if (!stored.empty())
        driver = AnimationDriver::Open(driverPath);
}

bool AnimationPlayer::LoadDriver(const std::filesystem::path& file)
{
    auto loaded = AnimationDriver::Open(file);
    if (!loaded) {
        problem = "The driver " + file.filename().string() + " could not be loaded: see the log.";
        return false;
    }
    driver = std::move(loaded);
    driverPath = file;
    problem.clear();
    return true;
}

bool AnimationPlayer::CreateDriver(const std::filesystem::path& file, const std::string& driverName)
{
    auto created = AnimationDriver::Create(file, driverName);
    if (!created) {
        problem = "The driver could not be written to " + file.string() + ": see the log.";
        return false;
    }
    driver = std::move(created);
    driverPath = file;
    problem.clear();
    return true;
}

std::unique_ptr<AnimationDriver> AnimationPlayer::TakeDriver() { return std::move(driver); }

void AnimationPlayer::DrawInspector(Entity*)
{
    ImGui::Text("%s", name.c_str());
    if (!driver)
        drawDriverChoice();
    drawCreateDriverPopup();
}

void AnimationPlayer::drawDriverChoice()
{
    if (ImGui::Button(ICON_CI_ADD " Create Animation Driver")) {
        createDriverPopupOpen = true;
        newDriverPath.clear();
        problem.clear();
        ImGui::OpenPopup(CreatePopupId);
        return;
    }
    const std::string shown = driverPath.empty() ? std::string() : AnimationDriver::Store(driverPath);
    ImGui::Text("Using driver: %s", shown.c_str());
    if (ImGui::Button(ICON_CI_FOLDER_OPENED " Load Driver"))
        openFileDialog(LoadDialogKey, "Load Driver", FileDialog::Mode::OpenFile);
    if (const auto chosen = answerOf(LoadDialogKey); chosen && !chosen->empty())
        LoadDriver(*chosen);
    if (!problem.empty() && !createDriverPopupOpen)
        ImGui::TextColored(ProblemColour, "%s", problem.c_str());
}

void AnimationPlayer::drawCreateDriverPopup()
{
    // As wide as a path wants; as high as the rows.
    ImGui::SetNextWindowSize(ImVec2(480.0f, 0.0f));
    if (!ImGui::BeginPopupModal(CreatePopupId, nullptr))
        return;
    GUI::Components::CustomControl chooseLocation = [this] {
        if (ImGui::Button(ICON_CI_FOLDER_OPENED " Choose location"))
            openFileDialog(LocationDialogKey, "Save Animation Driver", FileDialog::Mode::SaveFile);
        if (!newDriverPath.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(AnimationDriver::Store(newDriverPath).c_str());
        }
    };
    GUI::Components::FormTable form;
    form.Add({"Driver Name ", &newDriverName});
    form.Add({"Location", &chooseLocation});
    form.Draw();
    if (const auto chosen = answerOf(LocationDialogKey); chosen && !chosen->empty()) {
        newDriverPath = *chosen;
        spdlog::info("Driver save path: {}", newDriverPath.string());
    }

    const auto close = [this] {
        createDriverPopupOpen = false;
        ImGui::CloseCurrentPopup();
    };
    if (ImGui::Button("Create")) {
        if (newDriverPath.empty()) {
            problem = "Location is invalid";
        } else if (CreateDriver(newDriverPath, newDriverName)) {
            newDriverName.clear();
            close();
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        problem.clear();
        close();
    }
    if (!problem.empty())
        ImGui::TextColored(ProblemColour, "%s", problem.c_str());
    ImGui::EndPopup();
}

} // namespace Corvantis::ECS
