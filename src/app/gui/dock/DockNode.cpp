/*
 * Holds the geometry of one dock tree node. Measure works bottom-up to decide which nodes show and
 * their minimum sizes. Layout then shares each area out top-down by ratio and stores the rects
 * that the splitter, tab strip and content queries read.
 */
#include "app/gui/dock/DockNode.h"

namespace Corvantis::GUI {

bool DockNode::LayoutInputs::operator==(const LayoutInputs& other) const
{
    // ImRect is compared corner by corner, with exact float equality.
    return area.Min.x == other.area.Min.x && area.Min.y == other.area.Min.y && area.Max.x == other.area.Max.x &&
        area.Max.y == other.area.Max.y && metrics == other.metrics && revision == other.revision &&
        placed == other.placed;
}

bool DockNode::IsPassthroughHole() const
{
    const DockNode* root = this;
    // The passthrough flag is read from the root of the tree.
    while (root->parent != nullptr)
        root = root->parent;
    return IsLeaf() && IsCentral() && shownTabs == 0 && (root->flags & DockNodeFlags_PassthruCentralNode) != 0;
}

DockNode* DockNode::Root()
{
    DockNode* node = this;
    while (node->parent != nullptr)
        node = node->parent;
    return node;
}

// A root, or a node that is its parent's first child, gives 0.
int DockNode::SlotInParent() const { return parent != nullptr && parent->children[1] == this ? 1 : 0; }

DockNode* DockNode::Sibling() const { return parent != nullptr ? parent->children[SlotInParent() ^ 1] : nullptr; }

bool DockNode::Measure(const Metrics& metrics)
{
    if (IsLeaf()) {
        visible = shownTabs > 0 || IsCentral();
        minSize = visible ? ImVec2(metrics.minPaneSize, metrics.minPaneSize) : ImVec2(0.0f, 0.0f);
        return visible;
    }
    DockNode* first = children[0];
    DockNode* second = children[1];
    // Both children are measured, with no short circuit, so that every node's visible flag is set.
    const bool firstShows = first->Measure(metrics);
    const bool secondShows = second->Measure(metrics);
    visible = firstShows || secondShows;
    minSize = ImMax(first->minSize, second->minSize);
    // For example, two shown leaves side by side with 48 minimum each and a splitter of 4 give
    // 48+4+48 = 100 along X and 48 along Y.
    if (firstShows && secondShows)
        minSize[splitAxis] = first->minSize[splitAxis] + metrics.splitterSize + second->minSize[splitAxis];
    return visible;
}

void DockNode::Layout(const ImRect& area, const Metrics& metrics)
{
    rect = area;
    if (IsLeaf())
        return;
    DockNode* first = children[0];
    DockNode* second = children[1];
    if (!BothChildrenVisible()) {
        if (first->visible)
            first->Layout(area, metrics);
        else if (second->visible)
            second->Layout(area, metrics);
        return;
    }
    const float total = ImMax(0.0f, area.GetSize()[splitAxis] - metrics.splitterSize);
    const float firstMin = first->MinSize(splitAxis);
    const float secondMin = second->MinSize(splitAxis);
    // For example, width 404 with a splitter of 4 leaves 400; ratio 0.25 gives floor(100.5) = 100,
    // which lies within [48, 352], so it stays 100, and the second pane starts at 104.
    float firstSize = ImFloor(total * ratio + 0.5f);
    if (firstMin + secondMin <= total)
        firstSize = ImClamp(firstSize, firstMin, total - secondMin);
    else
        firstSize = ImFloor(total * firstMin / (firstMin + secondMin));
    ImRect firstArea = area;
    ImRect secondArea = area;
    firstArea.Max[splitAxis] = area.Min[splitAxis] + firstSize;
    secondArea.Min[splitAxis] = firstArea.Max[splitAxis] + metrics.splitterSize;
    first->Layout(firstArea, metrics);
    second->Layout(secondArea, metrics);
}

bool DockNode::BothChildrenVisible() const { return IsSplit() && children[0]->visible && children[1]->visible; }

ImRect DockNode::SplitterRect() const
{
    ImRect bar = rect;
    // This is the gap between the children's rects, meaningful only once both are laid out as
    // visible.
    bar.Min[splitAxis] = children[0]->rect.Max[splitAxis];
    bar.Max[splitAxis] = children[1]->rect.Min[splitAxis];
    return bar;
}

ImRect DockNode::TabStripRect(const Metrics& metrics) const
{
    return ImRect(rect.Min, ImVec2(rect.Max.x, ImMin(rect.Max.y, rect.Min.y + metrics.tabStripHeight)));
}

ImRect DockNode::ContentRect(const Metrics& metrics) const
{
    if (shownTabs == 0)
        return rect;
    return ImRect(ImVec2(rect.Min.x, ImMin(rect.Max.y, rect.Min.y + metrics.tabStripHeight)), rect.Max);
}

DockNode* DockNode::VisibleLeafAt(const ImVec2& point)
{
    if (!visible || !rect.Contains(point))
        return nullptr;
    if (IsLeaf())
        return this;
    if (DockNode* leaf = children[0]->VisibleLeafAt(point))
        return leaf;
    // ImRect::Contains excludes the Max edges, so a point on a splitter bar lies in neither child
    // and gives null.
    return children[1]->VisibleLeafAt(point);
}

DockNode* DockNode::FirstLeaf()
{
    DockNode* node = this;
    while (node->IsSplit())
        node = node->children[0];
    return node;
}

DockNode* DockNode::CentralLeaf()
{
    if (IsLeaf())
        return IsCentral() ? this : nullptr;
    // Returns the first central leaf in children[0]-first order, or null if there is none.
    if (DockNode* central = children[0]->CentralLeaf())
        return central;
    return children[1]->CentralLeaf();
}

} // namespace Corvantis::GUI
