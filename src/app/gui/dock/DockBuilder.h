#pragma once

#include "app/gui/dock/DockNode.h"

#include <imgui.h>

namespace Corvantis::GUI {

// Builds dock layouts from code, on the host of the current GUI context, e.g. a
// floating node with two windows as tabs:
//
//   const ImGuiID dock = ImGui::GetID("LogDock");
//   DockBuilder::RemoveNode(dock);
//   DockBuilder::AddNode(dock);
//   DockBuilder::SetNodeSize(dock, ImVec2(1600, 320));
//   DockBuilder::SetNodePos(dock, ImVec2(180, 720));
//   DockBuilder::DockWindow("Engine Log", dock);
//   DockBuilder::DockWindow("Game Log", dock);
//   DockBuilder::Finish(dock);
//
// Windows are named by title and need not exist yet.
class DockBuilder {
public:
    // Removes the node and all below it (its windows float); no such node is fine.
    static void RemoveNode(ImGuiID nodeId);
    // A new root node: floating, or a dock space with DockNodeFlags_DockSpace.
    // Id 0 makes one up; the id is returned.
    static ImGuiID AddNode(ImGuiID nodeId = 0, DockNodeFlags flags = DockNodeFlags_None);
    static void SetNodePos(ImGuiID nodeId, const ImVec2& pos);
    static void SetNodeSize(ImGuiID nodeId, const ImVec2& size);
    // Splits a node: the part on side dir gets ratioAtDir of it, the other part
    // keeps what the node held. Returns the id of the part at dir (0 on failure).
    static ImGuiID SplitNode(ImGuiID nodeId, ImGuiDir dir, float ratioAtDir, ImGuiID* outAtDir, ImGuiID* outOpposite);
    // Docks the window with that title as a tab of the node (of its central or
    // first leaf when the node is split).
    static void DockWindow(const char* windowName, ImGuiID nodeId);
    // Tidies and places the tree holding the node, and marks the layout unsaved.
    static void Finish(ImGuiID nodeId);
    static DockNode* GetNode(ImGuiID nodeId);
};

} // namespace Corvantis::GUI
