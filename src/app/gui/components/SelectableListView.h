#pragma once

#include <imgui.h>

#include <string>
#include <vector>

namespace Corvantis::GUI::Components {

// A list box over items the caller owns, each row a checkbox bound to the item's
// `marked` flag followed by what drawItem draws. A click on a row selects it.
// Item needs a bool member `marked`.
template <typename Item, typename Container = std::vector<Item>, typename = void, typename Index = int>
class SelectableListView {
public:
    explicit SelectableListView(Container* items, std::string label = {}, ImVec2 size = ImVec2(0.0f, 0.0f))
        : items(items), label(std::move(label)), size(size)
    {
    }
    virtual ~SelectableListView() = default;

    // The list box in the current window.
    void Draw();

    // The selected item, or null when the selection lies outside the list
    // (the list may have shrunk since).
    Item* GetSelected() const
    {
        return selected >= 0 && static_cast<std::size_t>(selected) < items->size()
            ? &(*items)[static_cast<std::size_t>(selected)]
            : nullptr;
    }

    void SetLabel(std::string newLabel, ImVec2 newSize)
    {
        label = std::move(newLabel);
        size = newSize;
    }

    Container* items;
    // The list box's identifier.
    std::string label;
    ImVec2 size;
    // A checkbox has changed a mark since the list was made.
    bool changed = false;
    Index selected = -1;

protected:
    // Draws the item's text after its checkbox, on the checkbox's line.
    virtual void drawItem(const Item& item, bool marked) = 0;

private:
    void drawRow(std::size_t i, float width, bool listHovered);
};

template <typename Item, typename Container, typename Unused, typename Index>
void SelectableListView<Item, Container, Unused, Index>::Draw()
{
    if (!ImGui::BeginListBox(label.c_str(), size))
        return;
    // A click counts for the row under the mouse only when nothing covers the list.
    const bool listHovered = ImGui::IsWindowHovered();
    const float width = ImGui::GetContentRegionAvail().x;
    // Rows are all alike: only those in view are drawn, however long the list.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(items->size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row)
            drawRow(static_cast<std::size_t>(row), width, listHovered);
    }
    ImGui::EndListBox();
}

template <typename Item, typename Container, typename Unused, typename Index>
void SelectableListView<Item, Container, Unused, Index>::drawRow(std::size_t i, float width, bool listHovered)
{
    Item& item = (*items)[i];
    ImGui::PushID((label + std::to_string(i)).c_str());
    const bool isSelected = static_cast<Index>(i) == selected;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The selected row's highlight goes beneath its widgets.
    if (isSelected) {
        drawList->ChannelsSplit(2);
        drawList->ChannelsSetCurrent(1);
    }
    const ImVec2 top = ImGui::GetCursorScreenPos();
    bool marked = item.marked;
    const bool toggled = ImGui::Checkbox("##mark", &marked);
    drawItem(item, marked);
    const ImVec2 bottom(top.x + width, ImGui::GetCursorScreenPos().y);
    if (isSelected) {
        drawList->ChannelsSetCurrent(0);
        drawList->AddRectFilled(top, bottom, ImGui::GetColorU32(ImGuiCol_Header));
        drawList->ChannelsMerge();
    }
    if (listHovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsMouseHoveringRect(top, bottom))
        selected = static_cast<Index>(i);
    if (toggled) {
        item.marked = marked;
        changed = true;
    }
    ImGui::Separator();
    ImGui::PopID();
}

} // namespace Corvantis::GUI::Components
