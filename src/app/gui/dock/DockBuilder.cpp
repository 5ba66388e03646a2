/*
 * Each static method edits the layout of the DockHost belonging to the current GUI context. Nodes
 * are looked up by id; position and size apply only to roots and merely set placementChanged,
 * which the host applies the next time it draws that floating node. AddNode, SplitNode and
 * DockWindow change the tree without laying it out, so a build ends with Finish, which commits the
 * whole tree holding the node; RemoveNode commits at once.
 */
#include "app/gui/dock/DockBuilder.h"

#include "app/gui/dock/DockHost.h"

#include <spdlog/spdlog.h>

#include <cmath>

namespace Corvantis::GUI {

namespace {
// Only roots carry a position and size of their own; any other id is logged and ignored.
DockNode* rootNamed(ImGuiID nodeId, const char* operation)
{
    DockNode* node = DockHost::Get().Layout().FindNode(nodeId);
    if (node == nullptr || !node->IsRoot()) {
        spdlog::warn("{}: 0x{:08X} is not a root dock node", operation, nodeId);
        return nullptr;
    }
    return node;
}
} // namespace

void DockBuilder::RemoveNode(ImGuiID nodeId)
{
    DockHost& host = DockHost::Get();
    DockNode* node = host.Layout().FindNode(nodeId);
    if (node == nullptr)
        return;
    // Read before Remove so the tree that held the node can be committed afterwards.
    const ImGuiID rootId = node->Root()->id;
    host.Layout().Remove(node);
    host.CommitLayoutChange(rootId);
}

ImGuiID DockBuilder::AddNode(ImGuiID nodeId, DockNodeFlags flags)
{
    DockHost& host = DockHost::Get();
    const ImGuiID id = host.Layout().AddRoot(nodeId, flags)->id;
    host.MarkLayoutChanged();
    return id;
}

void DockBuilder::SetNodePos(ImGuiID nodeId, const ImVec2& pos)
{
    if (DockNode* root = rootNamed(nodeId, "DockBuilder::SetNodePos")) {
        root->pos = pos;
        root->placementChanged = true;
    }
}

void DockBuilder::SetNodeSize(ImGuiID nodeId, const ImVec2& size)
{
    if (DockNode* root = rootNamed(nodeId, "DockBuilder::SetNodeSize")) {
        // Negative sizes are clamped to zero on each axis.
        root->size = ImMax(size, ImVec2(0.0f, 0.0f));
        root->placementChanged = true;
    }
}

ImGuiID DockBuilder::SplitNode(ImGuiID nodeId, ImGuiDir dir, float ratioAtDir, ImGuiID* outAtDir, ImGuiID* outOpposite)
{
    DockNode* node = DockHost::Get().Layout().FindNode(nodeId);
    if (node == nullptr || dir == ImGuiDir_None) {
        spdlog::warn("DockBuilder::SplitNode: no dock node 0x{:08X} to split", nodeId);
        return 0;
    }
    // E.g. 1.5 becomes 0.99 and 0 becomes 0.01; NaN or infinity falls back to an even split.
    const float ratio = std::isfinite(ratioAtDir) ? ImClamp(ratioAtDir, 0.01f, 0.99f) : 0.5f;
    DockNode* atDir = nullptr;
    DockNode* opposite = nullptr;
    DockHost::Get().Layout().Split(node, dir, ratio, &atDir, &opposite);
    // Either output pointer may be null.
    if (outAtDir != nullptr)
        *outAtDir = atDir->id;
    if (outOpposite != nullptr)
        *outOpposite = opposite->id;
    return atDir->id;
}

void DockBuilder::DockWindow(const char* windowName, ImGuiID nodeId)
{
    DockNode* node = DockHost::Get().Layout().FindNode(nodeId);
    if (node == nullptr) {
        spdlog::warn("DockBuilder::DockWindow: no dock node 0x{:08X} for \"{}\"", nodeId, windowName);
        return;
    }
    DockNode* leaf = node->CentralLeaf() != nullptr ? node->CentralLeaf() : node->FirstLeaf();
    // False: the window does not become the leaf's active tab.
    DockHost::Get().DockWindow(windowName, leaf, false);
}

void DockBuilder::Finish(ImGuiID nodeId)
{
    DockHost& host = DockHost::Get();
    // An unknown id does nothing.
    if (DockNode* node = host.Layout().FindNode(nodeId))
        host.CommitLayoutChange(node->Root()->id);
}

DockNode* DockBuilder::GetNode(ImGuiID nodeId) { return DockHost::Get().Layout().FindNode(nodeId); }

} // namespace Corvantis::GUI
