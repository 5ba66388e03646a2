#pragma once

#include "app/gui/components/ColumnSpec.h"

#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

namespace Corvantis::GUI::Components {

// An editable table over a list of rows the caller owns: "Add", and for the
// selected row "Edit" and "Remove", each in a modal popup that the derived view
// fills. Click a row to select it, click it again to clear the selection.
template <typename Row, typename Container = std::vector<Row>, typename = void>
class TableView {
public:
    TableView(Container* rows, std::vector<ColumnSpec> columns, std::string tableId, std::string editPopupId,
              std::string removePopupId)
        : rows(rows), columns(std::move(columns)), tableId(std::move(tableId)), editPopupId(std::move(editPopupId)),
          removePopupId(std::move(removePopupId))
    {
    }
    virtual ~TableView() = default;

    // The buttons, the table and whichever popup is open, in the current window;
    // nothing while rows is null.
    void Draw();

    // The row being edited or removed, or null while adding or idle. Checked
    // against the list every time, so a list changed meanwhile never hands out a
    // row that is gone.
    Row* Current() const { return isRow(current) ? &(*rows)[static_cast<std::size_t>(current)] : nullptr; }

    Container* rows;
    std::vector<ColumnSpec> columns;
    std::string tableId;
    std::string editPopupId;
    std::string removePopupId;
    bool editOpen = false;
    bool removeOpen = false;
    // Index of the row being edited or removed; -1 while adding or idle.
    int current = -1;
    // Index of the selected row; -1 for none.
    int selected = -1;

protected:
    // The texts of a row's cells, one per column.
    virtual std::vector<std::string> getRowCells(const Row& row) = 0;
    // Fills the edit form from the row about to be edited.
    virtual void beginEdit(const Row& row) = 0;
    // The form inside the edit popup, for the row or (null) a new one; true
    // closes the popup.
    virtual bool drawEditForm(Row* row) = 0;
    // Clears the form once the edit popup has closed.
    virtual void resetEditForm() = 0;
    // Inside the remove popup: 0 removed, 1 cancelled, 2 still open.
    virtual int drawRemoveConfirmation(Row& row) = 0;

private:
    bool isRow(int index) const
    {
        return rows != nullptr && index >= 0 && static_cast<std::size_t>(index) < rows->size();
    }
    void drawButtons(ImVec2 beside);
    void drawRows();
    void drawEditPopup();
    void drawRemovePopup();
};

template <typename Row, typename Container, typename Unused>
void TableView<Row, Container, Unused>::Draw()
{
    if (rows == nullptr)
        return;
    if (ImGui::Button("Add")) {
        editOpen = true;
        current = -1;
    }
    // "Edit" and "Remove" stand beside "Add", drawn once the table has settled
    // the selection of this frame.
    ImGui::SameLine();
    const ImVec2 beside = ImGui::GetCursorPos();
    ImGui::NewLine();

    const int columnCount = static_cast<int>(columns.size());
    if (columnCount > 0 &&
        ImGui::BeginTable(tableId.c_str(), columnCount, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) {
        for (const ColumnSpec& column : columns)
            ImGui::TableSetupColumn(column.name.c_str(), column.flags, column.width);
        ImGui::TableHeadersRow();
        drawRows();
        ImGui::EndTable();
    }
    drawButtons(beside);

    if (editOpen && !ImGui::IsPopupOpen(editPopupId.c_str()))
        ImGui::OpenPopup(editPopupId.c_str());
    if (removeOpen && !ImGui::IsPopupOpen(removePopupId.c_str()))
        ImGui::OpenPopup(removePopupId.c_str());
    drawEditPopup();
    drawRemovePopup();
}

template <typename Row, typename Container, typename Unused>
void TableView<Row, Container, Unused>::drawRows()
{
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const int index = static_cast<int>(i);
        const std::vector<std::string> cells = getRowCells((*rows)[i]);
        ImGui::TableNextRow();
        ImGui::PushID(index);
        for (std::size_t column = 0; column < cells.size() && column < columns.size(); ++column) {
            ImGui::TableSetColumnIndex(static_cast<int>(column));
            if (column > 0) {
                ImGui::TextUnformatted(cells[column].c_str());
                continue;
            }
            if (ImGui::Selectable(cells[0].c_str(), index == selected, ImGuiSelectableFlags_SpanAllColumns))
                selected = index == selected ? -1 : index;
        }
        ImGui::PopID();
    }
}

template <typename Row, typename Container, typename Unused>
void TableView<Row, Container, Unused>::drawButtons(ImVec2 beside)
{
    if (!isRow(selected))
        return;
    const ImVec2 after = ImGui::GetCursorPos();
    ImGui::SetCursorPos(beside);
    if (ImGui::Button("Edit")) {
        editOpen = true;
        current = selected;
        beginEdit((*rows)[static_cast<std::size_t>(selected)]);
    }
    ImGui::SameLine();
    if (ImGui::Button("Remove")) {
        removeOpen = true;
        current = selected;
    }
    ImGui::SetCursorPos(after);
}

template <typename Row, typename Container, typename Unused>
void TableView<Row, Container, Unused>::drawEditPopup()
{
    if (!ImGui::BeginPopupModal(editPopupId.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    if (drawEditForm(Current())) {
        editOpen = false;
        current = -1;
        ImGui::CloseCurrentPopup();
        resetEditForm();
    }
    ImGui::EndPopup();
}

template <typename Row, typename Container, typename Unused>
void TableView<Row, Container, Unused>::drawRemovePopup()
{
    if (!ImGui::BeginPopupModal(removePopupId.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    Row* row = Current();
    // The row went away while the popup was open: nothing is left to remove.
    const int result = row != nullptr ? drawRemoveConfirmation(*row) : 1;
    if (result != 2) {
        removeOpen = false;
        current = -1;
        ImGui::CloseCurrentPopup();
    }
    if (result == 0)
        selected = -1;
    ImGui::EndPopup();
}

} // namespace Corvantis::GUI::Components
