#include "app/gui/components/InspectorRows.h"

#include "app/gui/components/ControlRenderer.h"
#include "app/gui/components/DrawAxisLabel.h"
#include "app/gui/components/FormEntry.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Corvantis::GUI::Components {

namespace {
const ImVec4 AxisColours[3] = {{0.95f, 0.54f, 0.65f, 1.0f}, {0.65f, 0.89f, 0.63f, 1.0f}, {0.53f, 0.7f, 0.98f, 1.0f}};
const char* const AxisLabels[3] = {" X ", " Y ", " Z "};
const ImVec4 White(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float ChipPadding = 3.0f;
constexpr float FieldWidth = 100.0f;
// Below this a number cannot be read; the axes then go one per line.
constexpr float NarrowestField = 48.0f;

void beginRow(const char* label)
{
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(label);
    ImGui::TableSetColumnIndex(1);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 5.0f);
}

void axisChip(int axis) { DrawAxisLabel(AxisLabels[axis], AxisColours[axis], White, 3.0f, ChipPadding); }

// The width each of `count` fields would get on one line, each behind its chip.
float sharedFieldWidth(std::size_t count)
{
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float chip = ImGui::CalcTextSize(AxisLabels[0]).x + 2.0f * ChipPadding;
    const float axes = static_cast<float>(count);
    return (ImGui::GetContentRegionAvail().x - axes * (chip + spacing) - (axes - 1.0f) * spacing) / axes;
}

// Fields are 100 pixels wide, narrower when the row has less room (a narrow
// inspector), so that the last axis is never cut off. Nothing when even fields of
// the narrowest readable width do not fit on one line.
std::optional<float> axisFieldWidth(std::size_t count)
{
    const float width = sharedFieldWidth(count);
    if (width < NarrowestField)
        return std::nullopt;
    return std::min(width, FieldWidth);
}

// The width of a field alone on its line after its chip.
float lineFieldWidth() { return std::clamp(sharedFieldWidth(1), NarrowestField, FieldWidth); }

// One float control of the form helpers under the row's own id.
bool floatField(const char* id, int siblingIndex, float& value, const FormEntry& entry)
{
    return ControlRenderer<float>::Draw(id + std::to_string(siblingIndex), &value, entry);
}

// A bounded integer drag; a typed value past the bounds is brought back within them.
bool intField(const char* id, int siblingIndex, int& value, int min, int max)
{
    FormEntry drag(id, &value);
    drag.SetRange(static_cast<float>(min), static_cast<float>(max));
    const bool changed = ControlRenderer<int>::Draw(id + std::to_string(siblingIndex), &value, drag);
    value = std::clamp(value, min, max);
    return changed;
}

// A row of fields, each behind the chip of its axis, on one line or, in a narrow
// inspector, a line each; field(axis, id) draws one and says whether it was edited.
template <typename Field>
bool axisFields(const char* label, std::initializer_list<const char*> ids, Field field)
{
    beginRow(label);
    const std::optional<float> oneLine = axisFieldWidth(ids.size());
    const float indent = ImGui::GetCursorPosX();
    bool changed = false;
    int axis = 0;
    for (const char* id : ids) {
        if (axis > 0 && oneLine)
            ImGui::SameLine();
        else if (axis > 0)
            ImGui::SetCursorPosX(indent);
        axisChip(axis);
        ImGui::SetNextItemWidth(oneLine ? *oneLine : lineFieldWidth());
        changed |= field(axis, id);
        ++axis;
    }
    return changed;
}
} // namespace

bool BeginInspectorTable()
{
    if (!ImGui::BeginTable("TransformTable", 2, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit))
        return false;
    ImGui::TableSetupColumn("Label", ImGuiTableColumnFlags_WidthFixed, 65.0f);
    ImGui::TableSetupColumn("Control", ImGuiTableColumnFlags_WidthStretch);
    return true;
}

bool InspectorAxisRow(const char* label, std::initializer_list<const char*> ids, float* values, int siblingIndex)
{
    return axisFields(label, ids, [&](int axis, const char* id) {
        FormEntry drag(label, &values[axis]);
        drag.speed = 0.1f;
        return floatField(id, siblingIndex, values[axis], drag);
    });
}

bool InspectorSliderRow(const char* label, const char* id, float& value, float min, float max, int siblingIndex)
{
    beginRow(label);
    axisChip(0);
    ImGui::SetNextItemWidth(-FLT_MIN);
    FormEntry slider(label, &value);
    slider.SetControl(ControlKind::Slider).SetRange(min, max);
    return floatField(id, siblingIndex, value, slider);
}

bool InspectorIntAxisRow(const char* label, std::initializer_list<const char*> ids, int* values, int min, int max,
                         int siblingIndex)
{
    return axisFields(label, ids,
                      [&](int axis, const char* id) { return intField(id, siblingIndex, values[axis], min, max); });
}

bool InspectorDragRow(const char* label, int axis, const char* id, float& value, float speed, float min, float max,
                      int siblingIndex)
{
    beginRow(label);
    axisChip(axis);
    ImGui::SetNextItemWidth(-FLT_MIN);
    FormEntry drag(label, &value);
    drag.SetRange(min, max);
    drag.speed = speed;
    const bool changed = floatField(id, siblingIndex, value, drag);
    // Also catches a typed value that is not a number at all.
    value = std::isfinite(value) ? std::clamp(value, min, max) : min;
    return changed;
}

bool InspectorDragRow(const char* label, int axis, const char* id, int& value, int min, int max, int siblingIndex)
{
    beginRow(label);
    axisChip(axis);
    ImGui::SetNextItemWidth(-FLT_MIN);
    return intField(id, siblingIndex, value, min, max);
}

} // namespace Corvantis::GUI::Components
