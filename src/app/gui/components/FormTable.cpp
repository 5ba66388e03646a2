/*
 * Draws a list of FormEntry rows as a two-column table: a fixed label column measured from the
 * labels and restart markers, and a stretching control column. Draw measures the labels when
 * needed. For each row it then draws the label as a selectable and passes the row's value to
 * ControlVisitor, which picks the ControlRenderer specialisation for its pointer type. Row numbers
 * start at 1 and feed both the label's id scope and the control's hidden id. onChange runs only
 * when the control reports a change.
 */
#include "app/gui/components/FormTable.h"

#include "app/gui/components/ControlRenderer.h"
#include "app/gui/components/RestartMarker.h"

#include <fmt/format.h>
#include <imgui.h>

#include <variant>

namespace Corvantis::GUI::Components {

namespace {

// Moves the cursor so that text of this width ends where the column does.
void alignRight(float textWidth)
{
    const float padding = ImGui::GetStyle().FramePadding.x;
    // Adds the leftover width minus the text and the frame padding: with 120 pixels left, an
    // 80-pixel label and a padding of 4, the cursor moves 36 pixels right.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - textWidth - padding);
}

// The row's control for its value's type; true when the user changed the value.
struct ControlVisitor {
    const std::string& id;
    const FormEntry& entry;

    bool operator()(bool* value) const { return ImGui::Checkbox(id.c_str(), value); }
    bool operator()(int* value) const { return ControlRenderer<int>::Draw(id, value, entry); }
    bool operator()(float* value) const { return ControlRenderer<float>::Draw(id, value, entry); }
    bool operator()(glm::vec4* value) const { return ControlRenderer<glm::vec4>::Draw(id, value, entry); }
    bool operator()(std::string* value) const { return ControlRenderer<std::string>::Draw(id, value, entry); }
    // Custom rows draw themselves and report no change, so their onChange is never called from
    // here.
    bool operator()(CustomControl* draw) const
    {
        if (*draw)
            (*draw)();
        return false;
    }
};

bool hasValue(const FormValue& value)
{
    // Every alternative is a pointer, so one generic lambda checks any of them for null.
    return std::visit([](auto* pointer) { return pointer != nullptr; }, value);
}

} // namespace

FormEntry& FormTable::Add(FormEntry entry) { return entries.emplace_back(std::move(entry)); }

void FormTable::Draw(bool recomputeWidth)
{
    if (labelWidth == 0.0f || recomputeWidth)
        measureLabels();
    if (!ImGui::BeginTable("FormTable", 2, ImGuiTableFlags_SizingFixedFit, ImVec2(0.0f, 0.0f)))
        return;
    ImGui::TableSetupColumn("Label", ImGuiTableColumnFlags_WidthFixed, labelWidth);
    ImGui::TableSetupColumn("Control", ImGuiTableColumnFlags_WidthStretch);

    int rowNumber = 1;
    for (FormEntry& entry : entries) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        drawLabel(entry, rowNumber);
        ImGui::TableSetColumnIndex(1);
        // The ## prefix hides the id text: row 3 labelled "Speed" gets "##Speed3".
        const std::string id = fmt::format("##{}{}", entry.label, rowNumber);
        // -FLT_MIN stretches the control to the right edge of the column.
        ImGui::SetNextItemWidth(-FLT_MIN);
        drawControl(entry, id);
        ++rowNumber;
    }
    ImGui::EndTable();
}

void FormTable::measureLabels()
{
    const float padding = ImGui::GetStyle().FramePadding.x;
    const float markerWidth = ImGui::CalcTextSize(RestartMarkerText().c_str()).x;
    labelWidth = 0.0f;
    for (const FormEntry& entry : entries) {
        float width = ImGui::CalcTextSize(entry.label.c_str()).x;
        // The marker sits in the label column too and must not be cut off.
        if (entry.requiresRestart && markerWidth > width)
            width = markerWidth;
        if (width > labelWidth)
            labelWidth = width + padding;
    }
}

void FormTable::drawLabel(FormEntry& entry, int rowNumber) const
{
    ImGui::AlignTextToFramePadding();
    alignRight(ImGui::CalcTextSize(entry.label.c_str()).x);
    ImGui::AlignTextToFramePadding();

    // Transparent hover and active colours keep the clickable label looking like plain text.
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::PushID(rowNumber);
    if (ImGui::Selectable(entry.label.c_str(), false)) {
        // Only rows holding a non-null bool pointer toggle; other rows just move focus.
        if (bool* const* flag = std::get_if<bool*>(&entry.value); flag != nullptr && *flag != nullptr)
            **flag = !**flag;
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::PopID();
    ImGui::PopStyleColor(2);

    if (entry.requiresRestart) {
        alignRight(ImGui::CalcTextSize(RestartMarkerText().c_str()).x);
        DrawRestartMarker();
    }
}

void FormTable::drawControl(FormEntry& entry, const std::string& id)
{
    if (!hasValue(entry.value))
        return;
    // Paired with EndDisabled on every path from here, so onChange also runs inside the disabled
    // scope.
    ImGui::BeginDisabled(entry.disabled);
    const bool changed = std::visit(ControlVisitor{id, entry}, entry.value);
    if (changed && entry.onChange)
        entry.onChange();
    ImGui::EndDisabled();
}

} // namespace Corvantis::GUI::Components
