/*
 * Turns a FormEntry's control kind into GUI library widgets for int, float, vec4 and string
 * values, editing them through the pointer it is given. Each Draw switches on entry.control, and
 * its default branch draws the type's drag or one-line text, so an unsupported kind still draws
 * something. Float and vector edits go through finiteEdit, which lets the widget work on a copy
 * and writes back only finite results. Vector rows split the row width among component widgets
 * whose ids extend the row id with an axis suffix. Path rows pair a text field with a Browse
 * button and a file dialog registered with the GUI manager on every frame.
 */
#include "app/gui/components/ControlRenderer.h"

#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/components/DrawAxisLabel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Corvantis::GUI::Components {

namespace {

// Width of the Browse button; the path's text field gives up this much plus one item spacing so
// that both fit on one line.
constexpr float BrowseButtonWidth = 125.0f;
constexpr float ChipRounding = 3.0f;
constexpr float ChipPadding = 3.0f;
const ImVec4 ChipText(1.0f, 1.0f, 1.0f, 1.0f);

// One vector component: the chip text drawAxes shows, the suffix added to the widget id and the
// chip colour.
struct Axis {
    const char* chip;
    const char* suffix;
    ImVec4 background;
};
// The w entry has no chip; drawAxes is only called with two or three components, so that chip is
// never drawn.
const std::array<Axis, 4> Axes{{
    {" X ", "x", ImVec4(0.95f, 0.54f, 0.65f, 1.0f)},
    {" Y ", "y", ImVec4(0.65f, 0.89f, 0.63f, 1.0f)},
    {" Z ", "z", ImVec4(0.53f, 0.70f, 0.98f, 1.0f)},
    {nullptr, "w", ImVec4()},
}};

// An empty format means the type's default, for example "%.3f" for floats.
const char* formatOr(const FormEntry& entry, const char* fallback)
{
    return entry.format.empty() ? fallback : entry.format.c_str();
}

// Casts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
int truncated(float value) { return static_cast<int>(value); }

bool drawCombo(const std::string& id, int* value, const std::vector<std::string>& options)
{
    const int count = static_cast<int>(options.size());
    // An index outside the options, such as -1 or any index into an empty list, shows the
    // placeholder instead of reading out of range.
    const bool known = *value >= 0 && *value < count;
    bool changed = false;
    if (!ImGui::BeginCombo(id.c_str(), known ? options[*value].c_str() : "Select..."))
        return false;
    for (int index = 0; index < count; ++index) {
        const bool selected = index == *value;
        // Scoping by index keeps two options with the same text apart.
        ImGui::PushID(index);
        if (ImGui::Selectable(options[index].c_str(), selected)) {
            *value = index;
            changed = true;
        }
        if (selected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return changed;
}

// The width vector controls share: the available width, or less when the row asks.
float vectorWidth(const FormEntry& entry)
{
    const float available = ImGui::GetContentRegionAvail().x;
    return entry.width < 0.0f ? available : std::min(available, entry.width);
}

// `count` components side by side, each `itemWidth` wide, drawn by `control`
// (id, component); true when any of them changed.
template <typename Control>
bool drawComponents(const std::string& id, glm::vec4* value, int count, float itemWidth, Control control)
{
    bool changed = false;
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            ImGui::SameLine(0.0f, -1.0f);
        ImGui::SetNextItemWidth(itemWidth);
        changed |= control((id + Axes[index].suffix).c_str(), &(*value)[index]);
    }
    return changed;
}

// Axis chips, each followed by a drag of its component.
bool drawAxes(const std::string& id, glm::vec4* value, int count, float itemWidth, const FormEntry& entry,
              const char* format)
{
    bool changed = false;
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            ImGui::SameLine(0.0f, -1.0f);
        DrawAxisLabel(Axes[index].chip, Axes[index].background, ChipText, ChipRounding, ChipPadding);
        ImGui::SetNextItemWidth(itemWidth);
        changed |= ImGui::DragFloat((id + Axes[index].suffix).c_str(), &(*value)[index], entry.speed, entry.min,
                                    entry.max, format);
    }
    return changed;
}

bool drawPathField(const std::string& id, std::string* value, const FormEntry& entry)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - (style.ItemSpacing.x + BrowseButtonWidth));
    const bool changed = ImGui::InputText(id.c_str(), value);

    GuiManager& manager = GuiManager::Get();
    const std::string key = id + "FileDialog";
    // Registered on every frame under one key per row. The callback copies an accepted path into
    // the string the row edits, and skips the copy when the result is that same string.
    manager.OpenFileDialog(
        key,
        [value](bool accepted, void* result) {
            const auto* chosen = static_cast<const std::string*>(result);
            if (accepted && chosen != nullptr && chosen != value)
                *value = *chosen;
        },
        ImGuiWindowFlags_NoCollapse, ImVec2(800.0f, 500.0f));

    ImGui::SameLine(0.0f, -1.0f);
    // The text after ## keeps the visible label "Browse..." while giving each row's button its own
    // id.
    if (ImGui::Button(("Browse...##" + id + "BrowseBtn").c_str(), ImVec2(BrowseButtonWidth, 0.0f))) {
        FileDialog::Config config = manager.MakeFileDialogConfig("", FileDialog::FlagModal);
        // Folder rows switch the dialog to choosing a folder; file rows keep the mode from the
        // manager's config.
        if (entry.control == ControlKind::FolderPath)
            config.mode = FileDialog::Mode::ChooseFolder;
        FileDialog::Get().Open(key, entry.dialogTitle, entry.dialogFilter, config);
    }
    return changed;
}

bool drawFloat(const std::string& id, float* value, const FormEntry& entry)
{
    const char* format = formatOr(entry, "%.3f");
    switch (entry.control) {
    case ControlKind::Slider: return ImGui::SliderFloat(id.c_str(), value, entry.min, entry.max, format);
    case ControlKind::Input: return ImGui::InputFloat(id.c_str(), value, entry.step, entry.stepFast, format);
    default: return ImGui::DragFloat(id.c_str(), value, entry.speed, entry.min, entry.max, format);
    }
}

bool drawVector(const std::string& id, glm::vec4* value, const FormEntry& entry)
{
    const char* format = formatOr(entry, "%.3f");
    const float width = vectorWidth(entry);
    // Eight pixels less per component leave room for the spacing: a 400-pixel row gives four
    // 92-pixel fields.
    const float quarter = width * 0.25f - 8.0f;
    switch (entry.control) {
    case ControlKind::Slider:
        return drawComponents(id, value, 4, quarter, [&](const char* componentId, float* component) {
            return ImGui::SliderFloat(componentId, component, entry.min, entry.max, format);
        });
    case ControlKind::Input:
        return drawComponents(id, value, 4, quarter, [&](const char* componentId, float* component) {
            return ImGui::InputFloat(componentId, component, entry.step, entry.stepFast, format);
        });
    case ControlKind::ColorEdit: return ImGui::ColorEdit4(id.c_str(), &value->x, 0);
    case ControlKind::ColorPicker:
        // With the default width of -FLT_MIN the minimum stays negative, which the GUI library
        // reads as the full width.
        ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, entry.width));
        return ImGui::ColorPicker4(id.c_str(), &value->x, 0, nullptr);
    // Each field gives up room for its chip: a 300-pixel row gives three 60-pixel drags.
    case ControlKind::AxisVec3: return drawAxes(id, value, 3, width / 3.0f - 40.0f, entry, format);
    case ControlKind::AxisVec2: return drawAxes(id, value, 2, width * 0.5f - 38.0f, entry, format);
    default:
        return drawComponents(id, value, 4, quarter, [&](const char* componentId, float* component) {
            return ImGui::DragFloat(componentId, component, entry.speed, entry.min, entry.max, format);
        });
    }
}

bool isFinite(float value) { return std::isfinite(value); }
bool isFinite(const glm::vec4& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z) && std::isfinite(value.w);
}

// The control edits a copy, which replaces the value only when every number in
// it is finite: 1e39 typed into a field would make it infinite, and a document
// cannot hold that.
template <typename T, typename Control>
bool finiteEdit(T* value, Control control)
{
    // Working on a copy leaves *value untouched when the widget reports no change or produces an
    // infinite or NaN number, and Draw then returns false.
    T edited = *value;
    if (!control(&edited) || !isFinite(edited))
        return false;
    *value = edited;
    return true;
}

} // namespace

bool ControlRenderer<int>::Draw(const std::string& id, int* value, const FormEntry& entry)
{
    const char* format = formatOr(entry, "%d");
    switch (entry.control) {
    case ControlKind::Slider:
        return ImGui::SliderInt(id.c_str(), value, truncated(entry.min), truncated(entry.max), format);
    case ControlKind::Input:
        // Input fields take no display format; the steps are truncated like the bounds, and a step
        // of 0 shows no buttons.
        return ImGui::InputInt(id.c_str(), value, truncated(entry.step), truncated(entry.stepFast));
    case ControlKind::Combo: return drawCombo(id, value, entry.options);
    default: return ImGui::DragInt(id.c_str(), value, entry.speed, truncated(entry.min), truncated(entry.max), format);
    }
}

bool ControlRenderer<float>::Draw(const std::string& id, float* value, const FormEntry& entry)
{
    return finiteEdit(value, [&](float* edited) { return drawFloat(id, edited, entry); });
}

bool ControlRenderer<glm::vec4>::Draw(const std::string& id, glm::vec4* value, const FormEntry& entry)
{
    return finiteEdit(value, [&](glm::vec4* edited) { return drawVector(id, edited, entry); });
}

bool ControlRenderer<std::string>::Draw(const std::string& id, std::string* value, const FormEntry& entry)
{
    switch (entry.control) {
    // A size of 0, 0 lets the GUI library pick the box's default size.
    case ControlKind::Multiline: return ImGui::InputTextMultiline(id.c_str(), value, ImVec2(0.0f, 0.0f));
    case ControlKind::FilePath:
    case ControlKind::FolderPath: return drawPathField(id, value, entry);
    default: return ImGui::InputText(id.c_str(), value);
    }
}

} // namespace Corvantis::GUI::Components
