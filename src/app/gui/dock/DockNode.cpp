#include "app/gui/dock/DockNode.h"

bool DockNode::IsPassthroughHole() const
{
    const DockNode* root = this;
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

int DockNode::SlotInParent() const { return parent != nullptr && parent->children[1] == this ? 1 : 0; }

DockNode* DockNode::Sibling() const { return parent != nullptr ? parent->children[SlotInParent() ^ 1] : nullptr; }

bool DockNode::UpdateVisibility()
{
    if (IsLeaf()) {
        visible = shownTabs > 0 || IsCentral();
        return visible;
    }
    const bool first = children[0]->UpdateVisibility();
    const bool second = children[1]->UpdateVisibility();
    visible = first || second;
    return visible;
}

float DockNode::MinSize(ImGuiAxis axis, const Metrics& metrics) const
{
    if (!visible)
        return 0.0f;
    if (IsLeaf())
        return metrics.minPaneSize;
    const float first = children[0]->MinSize(axis, metrics);
    const float second = children[1]->MinSize(axis, metrics);
    if (!BothChildrenVisible())
        return ImMax(first, second);
    return splitAxis == axis ? first + metrics.splitterSize + second : ImMax(first, second);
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
    const float firstMin = first->MinSize(splitAxis, metrics);
    const float secondMin = second->MinSize(splitAxis, metrics);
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
    if (DockNode* central = children[0]->CentralLeaf())
        return central;
    return children[1]->CentralLeaf();
}
