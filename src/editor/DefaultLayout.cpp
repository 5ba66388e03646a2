#include "editor/DefaultLayout.h"

#include "app/gui/dock/DockBuilder.h"
#include "editor/Details.h"
#include "editor/EditorViews.h"
#include "editor/Hierarchy.h"
#include "editor/Log.h"
#include "editor/ProjectBrowser.h"

#include <vector>

using Corvantis::GUI::DockBuilder;

namespace {

// Each area's windows by title, as tabs in this order (the first one shown).
const std::vector<const char*> CentreWindows = {EditorViewsTitle};
const std::vector<const char*> LeftWindows = {Hierarchy::Title};
const std::vector<const char*> RightWindows = {Corvantis::GUI::Details::Title};
const std::vector<const char*> BottomWindows = {Corvantis::GUI::Log::EngineLogTitle, Corvantis::GUI::Log::GameLogTitle,
                                                Corvantis::GUI::ProjectBrowser::Title};

// The share of the space each side area takes from what is left of the dock space.
constexpr float LeftShare = 0.16f;
constexpr float RightShare = 0.27f;
constexpr float BottomShare = 0.3f;

// Splits an area off one side of `rest` and docks its windows there; without
// windows nothing is split.
void dockArea(ImGuiID& rest, ImGuiDir side, float share, const std::vector<const char*>& windows)
{
    if (windows.empty())
        return;
    ImGuiID area = 0;
    DockBuilder::SplitNode(rest, side, share, &area, &rest);
    for (const char* title : windows)
        DockBuilder::DockWindow(title, area);
}

} // namespace

void DefaultLayout::Build(ImGuiID mainDockSpace)
{
    DockBuilder::RemoveNode(mainDockSpace);
    DockBuilder::AddNode(mainDockSpace, Corvantis::GUI::DockNodeFlags_DockSpace);
    ImGuiID centre = mainDockSpace;
    dockArea(centre, ImGuiDir_Left, LeftShare, LeftWindows);
    dockArea(centre, ImGuiDir_Right, RightShare, RightWindows);
    dockArea(centre, ImGuiDir_Down, BottomShare, BottomWindows);
    for (const char* title : CentreWindows)
        DockBuilder::DockWindow(title, centre);
    DockBuilder::Finish(mainDockSpace);
}
