#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Corvantis::GUI {

enum DockNodeFlags_ : int {
    DockNodeFlags_None = 0,
    // Root of a dock space that its owner places every frame (DockHost::DockSpace).
    DockNodeFlags_DockSpace = 1 << 0,
    // The leaf of a dock space that stays when everything else is undocked.
    DockNodeFlags_CentralNode = 1 << 1,
    // On a dock space: an empty central node draws nothing and lets the mouse through.
    DockNodeFlags_PassthruCentralNode = 1 << 2,
};
using DockNodeFlags = int;

// One node of a dock tree: either split in two children along an axis at a ratio,
// or a leaf holding windows as tabs. A root is a dock space or a floating node.
class DockNode {
public:
    // Sizes the layout needs, fixed once per frame from the style.
    struct Metrics {
        float splitterSize = 4.0f;
        float minPaneSize = 48.0f;
        float tabStripHeight = 19.0f;

        bool operator==(const Metrics& other) const = default;
    };
    // What a root's tree was laid out for. The same inputs, with the same number
    // of shown tabs in every leaf, give the same layout, so it is kept.
    struct LayoutInputs {
        ImRect area;
        Metrics metrics;
        std::uint64_t revision = 0; // DockLayout::Revision
        bool placed = false;

        bool operator==(const LayoutInputs& other) const;
    };

    explicit DockNode(ImGuiID id) : id(id) {}

    bool IsLeaf() const { return children[0] == nullptr; }
    bool IsSplit() const { return children[0] != nullptr; }
    bool IsRoot() const { return parent == nullptr; }
    bool IsDockSpace() const { return (flags & DockNodeFlags_DockSpace) != 0; }
    bool IsFloating() const { return IsRoot() && !IsDockSpace(); }
    bool IsCentral() const { return (flags & DockNodeFlags_CentralNode) != 0; }
    // A central leaf with nothing shown that lets the scene behind it show.
    bool IsPassthroughHole() const;

    DockNode* Root();
    int SlotInParent() const;
    DockNode* Sibling() const;

    // Works out, bottom-up, which nodes show and their minimum sizes. Leaves show
    // when they have tabs to show (or are the central node), splits when either
    // child shows. Needs shownTabs of every leaf; Layout and MinSize need this first.
    bool Measure(const Metrics& metrics);
    // The smallest extent along an axis at which every shown pane keeps its minimum.
    float MinSize(ImGuiAxis axis) const { return minSize[axis]; }
    // Gives this node the area and shares it out to the shown children by ratio,
    // keeping every pane at its minimum when the area allows; a hidden child
    // leaves the whole area to its sibling.
    void Layout(const ImRect& area, const Metrics& metrics);

    bool BothChildrenVisible() const;
    ImRect SplitterRect() const;
    ImRect TabStripRect(const Metrics& metrics) const;
    ImRect ContentRect(const Metrics& metrics) const;

    DockNode* VisibleLeafAt(const ImVec2& point);
    DockNode* FirstLeaf();
    DockNode* CentralLeaf();

    template <typename Visit>
    void ForEachLeaf(Visit&& visit)
    {
        if (IsLeaf()) {
            visit(*this);
            return;
        }
        children[0]->ForEachLeaf(visit);
        children[1]->ForEachLeaf(visit);
    }
    template <typename Visit>
    void ForEachNode(Visit&& visit)
    {
        visit(*this);
        if (IsSplit()) {
            children[0]->ForEachNode(visit);
            children[1]->ForEachNode(visit);
        }
    }

    ImGuiID id;
    DockNodeFlags flags = DockNodeFlags_None;
    DockNode* parent = nullptr;
    DockNode* children[2] = {nullptr, nullptr};
    // X: children side by side, [0] on the left; Y: stacked, [0] on top.
    ImGuiAxis splitAxis = ImGuiAxis_X;
    // Share of children[0] in the space left after the splitter bar.
    float ratio = 0.5f;
    // Leaf: its windows (ids of their titles) in tab order, and the active tab.
    std::vector<ImGuiID> windows;
    ImGuiID selectedWindow = 0;
    // Floating root: where it is; dock space root: the area given last.
    ImVec2 pos{0.0f, 0.0f};
    ImVec2 size{0.0f, 0.0f};
    // Floating root: pos or size were set by code and must be pushed to its host window.
    bool placementChanged = true;
    // Dock space root: the last frame its owner placed it.
    int lastSubmittedFrame = -1;

    // Worked out every frame, and laid out again when they change.
    int shownTabs = 0;
    bool visible = false;
    ImVec2 minSize{0.0f, 0.0f};
    ImRect rect;
    // Leaf: its root's id, and whether its active window can be placed this frame.
    ImGuiID treeId = 0;
    bool placeable = false;
    // Root: the inputs of its last layout, none before the first, and which
    // layout the rects of its nodes come from (a number never given twice).
    std::optional<LayoutInputs> laidOutFor;
    std::uint64_t layoutNumber = 0;
};

} // namespace Corvantis::GUI
