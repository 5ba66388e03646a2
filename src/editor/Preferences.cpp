/*
 * Draws the Preferences window and its panes. Most panes build a FormTable each frame over fields
 * of EngineConfig's data, so an edit writes straight into the settings. The system integration,
 * plugins, workspaces and audio panes use plain ImGui controls, with their choices or selected
 * index held by the caller through the reference passed in. Colour settings are stored packed in
 * 64-bit integers and are converted to and from float colours through ImGui on every draw.
 */
#include "editor/Preferences.h"

#include "app/Gettext.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "app/gui/components/FormTable.h"
#include "app/gui/components/RestartMarker.h"
#include "app/platform/SystemIntegration.h"
#include "app/plugins/PluginManager.h"
#include "editor/Workspaces.h"
#include "editor/WorkspacesMenu.h"
#include "simulation/audio/AudioDevice.h"

#include <fmt/format.h>
#include <fmt/printf.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <cstdint>

namespace Corvantis::GUI {

using Components::ControlKind;
using Components::FormEntry;
using Components::FormTable;

namespace {

// Text colours: red for the graphics pane's warning, grey for the viewports note.
const ImVec4 Warning{1.0f, 0.0f, 0.0f, 1.0f};
const ImVec4 Note{0.7f, 0.7f, 0.7f, 1.0f};

// A packed GUI colour (low 32 bits of the setting) as four floats, and back,
// zero-extended.
glm::vec4 unpackColor(std::int64_t packed)
{
    // Only the low 32 bits count: a setting of -1 masks to 0xFFFFFFFF, which converts to opaque
    // white (1, 1, 1, 1).
    const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(static_cast<ImU32>(packed & 0xFFFFFFFF));
    return {colour.x, colour.y, colour.z, colour.w};
}

std::int64_t packColor(const glm::vec4& colour)
{
    // The unsigned 32-bit result widens without sign extension, so the stored value stays between
    // 0 and 0xFFFFFFFF.
    return static_cast<std::int64_t>(ImGui::ColorConvertFloat4ToU32(ImVec4(colour.x, colour.y, colour.z, colour.w)));
}

// A colour-edit row over a packed colour setting. The shown colour is read from
// the setting every frame, so a change made elsewhere shows here too and is never
// overwritten by a stale copy. `shown` must outlive the form's drawing.
FormEntry& addColorRow(FormTable& form, const char* label, glm::vec4& shown, std::int64_t& setting)
{
    shown = unpackColor(setting);
    // The change callback holds shown and setting by reference and repacks the edited colour into
    // the setting, so both must still exist whenever the form calls it.
    return form.Add(FormEntry(Corvantis::gettext(label), &shown))
        .SetControl(ControlKind::ColorEdit)
        .SetOnChange([&shown, &setting] { setting = packColor(shown); });
}

} // namespace

std::string Preferences::Title() { return std::string(ICON_CI_SETTINGS_GEAR " ") + Corvantis::gettext("Preferences"); }

void Preferences::Draw()
{
    // The same string goes to BeginWindow and EndWindow, so both refer to one window.
    const std::string title = Title();
    SetFirstUseSize(ImVec2(800.0f, 500.0f));
    // EndWindow runs whether or not BeginWindow returned true; only the splitter's drawing depends
    // on it.
    if (BeginWindow(title, &open, ImGuiWindowFlags_NoCollapse))
        splitter.Draw();
    EndWindow(title);
}

void Preferences::drawRestartNotice() { Components::DrawRestartMarker(); }

void Preferences::drawStyleEditorButton()
{
    // A click only sets GuiManager's showStyleEditor flag.
    const std::string label = std::string(ICON_CI_EDIT " ") + Corvantis::gettext("Open Style Editor");
    if (ImGui::Button(label.c_str()))
        GuiManager::Get().showStyleEditor = true;
}

void Preferences::drawGeneralLoggingPane()
{
    FormTable form;
    // The options run from most to least verbose with Off last, and the entry is marked as needing
    // a restart.
    form.Add(FormEntry(Corvantis::gettext("Log Level"), &EngineConfig::GetData().logLevel))
        .SetOptions({"Trace", "Debug", "Info", "Warning", "Error", "Critical", "Off"})
        .SetRequiresRestart(true);
    form.Draw();
}

void Preferences::drawGeneralProjectsPane()
{
    EngineConfigStruct& settings = EngineConfig::GetData();
    FormTable form;
    FormEntry& path = form.Add(FormEntry(Corvantis::gettext("Default Project Path"), &settings.defaultProjectPath))
                          .SetControl(ControlKind::FolderPath);
    path.dialogTitle = Corvantis::gettext("Default Project Path");
    form.Add(FormEntry(Corvantis::gettext("Show Welcome Screen on Startup"), &settings.appearance.showWelcomeScreen));
    form.Draw();
}

void Preferences::drawGeneralSystemIntegrationPane(PreferencesSplitter::PaneChoices& choices)
{
    // The flags come from the choices as they stand before this frame's checkboxes are drawn.
    const int flags = (choices.fileAssociations ? SystemIntegration::FileAssociations : 0) |
        (choices.launcher ? SystemIntegration::Launcher : 0);
    ImGui::Checkbox(Corvantis::gettext("File Associations"), &choices.fileAssociations);
    ImGui::Checkbox(Corvantis::gettext("Launcher"), &choices.launcher);
    if (ImGui::Button(Corvantis::gettext("Add Integrations")))
        SystemIntegration::AddIntegrations(flags, "");
}

void Preferences::drawGeneralPluginsPane(int& selected)
{
    const std::vector<PluginRecord>& plugins = PluginManager::Get().GetPlugins();
    // ngettext picks the singular or plural text by count, and sprintf fills in %d with the count
    // narrowed to int.
    const unsigned long count = plugins.size();
    ImGui::TextUnformatted(
        fmt::sprintf(Corvantis::ngettext("1 plugin loaded", "%d plugins loaded", count), static_cast<int>(count))
            .c_str());

    // Plugin file names are shown relative to the plugins folder under the config directory.
    const std::filesystem::path folder = Paths::GetConfigDirectory() / "plugins";
    constexpr ImGuiTableFlags TableFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders;
    // EndTable belongs only to a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("##Plugins", 2, TableFlags))
        return;
    ImGui::TableSetupColumn(Corvantis::gettext("File Name"));
    ImGui::TableSetupColumn(Corvantis::gettext("Type"));
    ImGui::TableHeadersRow();
    for (int i = 0; i < static_cast<int>(plugins.size()); ++i) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        const std::string name = plugins[i].path.lexically_relative(folder).string();
        // PushID gives each row its own ID, since two plugins may show the same name.
        ImGui::PushID(i);
        // selected is the caller's index, kept across frames; a click stores this row's index.
        if (ImGui::Selectable(name.c_str(), i == selected))
            selected = i;
        ImGui::PopID();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(plugins[i].kind == PluginKind::Wasm ? "WASM" : "Native");
    }
    ImGui::EndTable();
}

void Preferences::drawUIAppearancePane()
{
    AppearanceSettings& appearance = EngineConfig::GetData().appearance;
    // Static, so the callable whose address the entry stores stays valid for as long as the form
    // uses it.
    static Components::CustomControl styleButton = [] { drawStyleEditorButton(); };
    // Declared before the form, so it lives through form.Draw(), which edits it through its row.
    glm::vec4 background;

    FormTable form;
    // Windows outside the main window need the docking branch of the GUI library,
    // which this build does not have: the setting is kept, but cannot be changed.
    form.Add(FormEntry(Corvantis::gettext("ImGui Viewports"), &appearance.viewports))
        .SetDisabled(true)
        .SetRequiresRestart(true);
    form.Add(FormEntry(Corvantis::gettext("Theme File"), &appearance.themeFile)).SetRequiresRestart(true);
    form.Add(FormEntry(Corvantis::gettext("Current Style"), &styleButton));
    addColorRow(form, "Background Color", background, appearance.backgroundColor);
    // The scale is limited to 0.25 through 5 and greyed out while the system scale factor is in
    // use.
    FormEntry& scale = form.Add(FormEntry(Corvantis::gettext("Scale Factor"), &appearance.scaleFactor))
                           .SetRange(0.25f, 5.0f)
                           .SetDisabled(appearance.useSystemScaleFactor);
    scale.format = "%.3f";
    scale.speed = 1.0f;
    form.Add(FormEntry(Corvantis::gettext("Use system scale cactor"), &appearance.useSystemScaleFactor))
        .SetRequiresRestart(true);
    form.Add(FormEntry(Corvantis::gettext("Invert message box button order"), &appearance.alternativeButtonOrder));
    form.Add(FormEntry(Corvantis::gettext("Use native menu bar on macOS"), &appearance.useNativeMenubar));
    form.Draw();

    // The note is drawn after the form in the grey Note colour, and the colour is popped right
    // away so later text is not affected.
    ImGui::PushStyleColor(ImGuiCol_Text, Note);
    ImGui::TextWrapped("%s",
                       Corvantis::gettext("ImGui Viewports: detached viewports (windows outside the main window) "
                                          "are not available in this build."));
    ImGui::PopStyleColor();
}

void Preferences::drawUIWorkspacesPane()
{
    ImGui::Checkbox(Corvantis::gettext("Automatic Workspace Switching"),
                    &EngineConfig::GetData().appearance.automaticWorkspaceSwitching);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s",
                          Corvantis::gettext("Automatically switch to a different workspace topology when a "
                                             "monitor is connected or disconnected."));

    ImGui::Separator();
    const std::string current = Workspaces::GetCurrentName();
    ImGui::TextUnformatted(fmt::format(fmt::runtime(Corvantis::gettext("Current workspace: {}")), current).c_str());
    ImGui::TextUnformatted(
        fmt::format(fmt::runtime(Corvantis::gettext("Monitor arrangement: {}")), Workspaces::GetTopology()).c_str());
    ImGui::TextUnformatted(Corvantis::gettext("Click a workspace to switch to it:"));
    // EndListBox is called only after BeginListBox succeeded, hence the return.
    if (!ImGui::BeginListBox("##Workspaces", ImVec2(-FLT_MIN, 0.0f)))
        return;
    for (const std::string& name : WorkspacesMenu::Names()) {
        // Each row shows the name with WorkspacesMenu's suffix; clicking the current workspace
        // highlights it but switches nothing.
        if (ImGui::Selectable((name + WorkspacesMenu::NameSuffix).c_str(), name == current) && name != current)
            WorkspacesMenu::Choose(name);
    }
    ImGui::EndListBox();
}

void Preferences::drawUIProjectBrowserPane()
{
    ProjectBrowserSettings& browser = EngineConfig::GetData().projectBrowser;
    // The three colours are declared before the form, so they live through form.Draw(), which
    // writes them and their packed settings.
    glm::vec4 assets;
    glm::vec4 data;
    glm::vec4 src;
    FormTable form;
    addColorRow(form, "Assets", assets, browser.colorAssets);
    addColorRow(form, "Data", data, browser.colorData);
    addColorRow(form, "Src", src, browser.colorSrc);
    form.Draw();
}

void Preferences::drawUILocalizationPane()
{
    FormTable form;
    form.Add(FormEntry(Corvantis::gettext("Language"), &EngineConfig::GetData().appearance.language))
        .SetRequiresRestart(true);
    form.Draw();
}

int Preferences::ShownDeviceIndex(const std::vector<std::string>& devices, const std::string& inUse, int previous)
{
    // Returns -1 for no devices, else the index equal to inUse, else previous while it is in
    // range, else 0. With devices A, B, C: inUse B gives 1; inUse Z with previous 2 gives 2; inUse
    // Z with previous 5 gives 0.
    if (devices.empty())
        return -1;
    for (int i = 0; i < static_cast<int>(devices.size()); ++i)
        if (devices[i] == inUse)
            return i;
    return previous >= 0 && previous < static_cast<int>(devices.size()) ? previous : 0;
}

void Preferences::drawIOAudioPane(int& selected)
{
    // The device list is asked for on every draw of the pane.
    const std::vector<std::string> devices = Audio::AudioDevice::GetDevices();
    Audio::AudioDevice& output = Audio::AudioDevice::Get();
    // A device that could not be opened, at start or when picked here, is not
    // shown as the output: without an open one, none is.
    selected = output.IsOpen() ? ShownDeviceIndex(devices, output.GetDeviceName(), selected) : -1;
    if (devices.empty()) {
        ImGui::TextUnformatted(Corvantis::gettext("No audio output device was found."));
        return;
    }
    const char* label = Corvantis::gettext("Output device");
    // Without an open device, the combo's preview says so instead of naming an entry.
    const char* shown = selected >= 0 ? devices[selected].c_str() : Corvantis::gettext("No device is open");
    // Items are drawn only while the combo is open, and EndCombo belongs only to a BeginCombo that
    // returned true.
    if (!ImGui::BeginCombo(label, shown))
        return;
    for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
        ImGui::PushID(i);
        // A failed switch keeps the old output, and the setting keeps naming it.
        if (ImGui::Selectable(devices[i].c_str(), i == selected) && !output.SelectOutputDevice(devices[i]))
            spdlog::error("Could not switch the audio output to '{}'; {}", devices[i],
                          output.IsOpen() ? "the output stays on '" + output.GetDeviceName() + "'"
                                          : std::string("the editor stays without sound"));
        // Marks the shown device as the item to focus when the combo opens.
        if (i == selected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void Preferences::drawAdvancedGraphicsPane()
{
    // Both rows edit the interface settings in place as free values, with no option list or range.
    InterfaceSettings& interface = EngineConfig::GetData().interface;
    ImGui::TextUnformatted(Corvantis::gettext("Graphics system for the user interface:"));
    drawRestartNotice();
    ImGui::PushStyleColor(ImGuiCol_Text, Warning);
    ImGui::TextUnformatted((std::string(ICON_CI_WARNING " ") +
                            Corvantis::gettext("Do not change these unless you know what you're doing!"))
                               .c_str());
    ImGui::PopStyleColor();
    FormTable form;
    form.Add(FormEntry(Corvantis::gettext("System"), &interface.graphicsSystem));
    form.Add(FormEntry(Corvantis::gettext("Version"), &interface.graphicsVersion));
    form.Draw();
}

} // namespace Corvantis::GUI
