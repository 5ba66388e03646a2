/*
 * Draws the open project's settings window, whose tabs edit the project's settings object in
 * place; nothing reaches disk until Save is pressed. Each frame the Graphics tab maps the stored
 * multisample count to a slider position. Every change goes through ApplySampleCount, which caps
 * the count at the GL limit and rebuilds the scene framebuffer only when the stored count actually
 * changes. Save writes the project file, then the settings, then the packages, stopping at the
 * first failure, and reports the result beside the button.
 */
#include "editor/ProjectSettings.h"

#include "app/Application.h"
#include "app/gui/components/BoundedTextField.h"
#include "render/MultiSampledFramebuffer.h"
#include "scene/project/Project.h"

#include <glad/gl.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Corvantis::GUI {

using Components::BoundedTextField;

void ProjectSettings::Draw()
{
    SetFirstUseSize(ImVec2(1080.0f, 720.0f));
    if (BeginWindow(Title, &open, ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse)) {
        // Without a project neither the tabs nor Save are drawn, so the tab methods and save() can
        // take GetProject() as non-null.
        if (!Application::Get().GetProject()) {
            spdlog::error("Can not open project settings! A project is not currently opened.");
            ImGui::TextUnformatted("No project is open.");
        } else {
            if (ImGui::BeginTabBar("ProjectSettingsTabs")) {
                if (ImGui::BeginTabItem("Project")) {
                    drawProjectTab();
                    ImGui::EndTabItem();
                }
                if (ImGui::BeginTabItem("Graphics")) {
                    drawGraphicsTab();
                    ImGui::EndTabItem();
                }
                if (ImGui::BeginTabItem("Build")) {
                    ImGui::TextUnformatted("Build settings");
                    ImGui::EndTabItem();
                }
                if (ImGui::BeginTabItem("Debug")) {
                    ImGui::TextUnformatted("Debug settings");
                    ImGui::EndTabItem();
                }
                ImGui::EndTabBar();
            }
            if (ImGui::Button("Save"))
                save();
            if (!saveStatus.empty()) {
                ImGui::SameLine();
                ImGui::TextUnformatted(saveStatus.c_str());
            }
        }
    }
    EndWindow(Title);
}

void ProjectSettings::drawProjectTab()
{
    Corvantis::Project::ProjectSettingsData& settings = Application::Get().GetProject()->settings;
    BoundedTextField("Project Name", settings.productName, 64);
    BoundedTextField("Company Name", settings.companyName, 64);
    BoundedTextField("Description", settings.description, 1024);
    BoundedTextField("Version", settings.version, 32);
}

// Returns the highest index whose choice does not exceed the count. For example, 6 gives index 1
// (4 samples), 16 gives index 2 (8 samples), and 0 or 1 fall below the first choice and give
// DefaultChoice.
int ProjectSettings::ChoiceIndexFor(int storedCount)
{
    if (storedCount < SampleChoices[0])
        return DefaultChoice;
    int index = 0;
    for (int i = 0; i < static_cast<int>(SampleChoices.size()); ++i)
        if (SampleChoices[i] <= storedCount)
            index = i;
    return index;
}

void ProjectSettings::drawGraphicsTab()
{
    Corvantis::Project::ProjectSettingsData& settings = Application::Get().GetProject()->settings;
    // The limit is read only once, and only when a scene framebuffer exists, because the queries
    // need a current GL context. It is the smaller of the renderbuffer and colour texture sample
    // limits, never below 0.
    if (!sampleLimit && Application::Get().sceneFramebuffer != nullptr) {
        GLint samples = 0;
        GLint textureSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &textureSamples);
        sampleLimit = std::max(0, static_cast<int>(std::min(samples, textureSamples)));
    }

    // The slider shows the stored count; one kept apart would disagree with it
    // after another project opened or the file changed.
    int index = ChoiceIndexFor(settings.msaaSampleCount);
    // Turning MSAA off stores 0. Turning it on again maps 0 through ChoiceIndexFor to
    // DefaultChoice, so it comes back at 4 samples.
    if (ImGui::Checkbox("Enable MSAA", &settings.msaaEnabled))
        ApplySampleCount(settings, settings.msaaEnabled ? SampleChoices[index] : 0);
    if (!settings.msaaEnabled)
        return;
    // The label shows the stored count, which can differ from the chosen one after capping. With a
    // limit of 4, choosing 8 stores 4, and on the next frame the slider moves back to the 4
    // position.
    const std::string shown = "Samples: " + std::to_string(settings.msaaSampleCount);
    if (ImGui::SliderInt("MSAA Sample Count", &index, 0, static_cast<int>(SampleChoices.size()) - 1, shown.c_str(),
                         ImGuiSliderFlags_AlwaysClamp))
        ApplySampleCount(settings, SampleChoices[std::clamp(index, 0, static_cast<int>(SampleChoices.size()) - 1)]);
    ImGui::Separator();
}

void ProjectSettings::ApplySampleCount(Corvantis::Project::ProjectSettingsData& settings, int requested)
{
    int count = requested;
    if (sampleLimit && count > *sampleLimit) {
        count = *sampleLimit;
        // The flag is set on every capped request but the warning is emitted only on the first, so
        // repeated slider moves log once.
        if (!loweredLogged)
            spdlog::warn("Multisampling: {} samples per pixel asked for, but the graphics driver allows at most {}; "
                         "using {}",
                         requested, *sampleLimit, count);
        loweredLogged = true;
    }
    // An unchanged count skips the rebuild, so choosing the current value again, or a capped value
    // equal to the stored one, does nothing.
    if (settings.msaaSampleCount == count)
        return;
    settings.msaaSampleCount = count;
    recreateSceneImage();
}

void ProjectSettings::recreateSceneImage()
{
    if (MultiSampledFramebuffer* image = Application::Get().sceneFramebuffer)
        image->Recreate();
}

void ProjectSettings::save()
{
    const auto project = Application::Get().GetProject();
    // The && chain stops at the first failed write, so a failing project file leaves the settings
    // and packages files unwritten.
    const bool saved = project->projectFile->Save() && project->SaveSettings() && project->SavePackages();
    saveStatus = saved ? "Saved" : "Saving failed: see the log.";
}

} // namespace Corvantis::GUI
