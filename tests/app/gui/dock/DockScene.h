#pragma once

#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the editor does every frame, in small: the main dock space, then each of
// its windows through the dock host's Begin/End, each with an open flag.
class DockScene {
public:
    explicit DockScene(std::vector<std::string> titles) : titles(std::move(titles))
    {
        for (const auto& title : this->titles)
            open[title] = true;
    }

    void Frame()
    {
        mainId = ImGui::GetID("MainDockSpace");
        if (build) {
            build();
            build = nullptr;
        }
        if (skipClosed)
            for (const auto& title : titles)
                if (!open[title])
                    Corvantis::GUI::DockHost::Skip(title.c_str());
        Corvantis::GUI::DockHost::Get().DockSpaceOverViewport(mainId,
                                                              Corvantis::GUI::DockNodeFlags_PassthruCentralNode);
        for (const auto& title : titles) {
            if (!open[title]) {
                drawn[title] = false;
                continue;
            }
            if (const auto placement = firstPlacement.find(title); placement != firstPlacement.end()) {
                ImGui::SetNextWindowPos(placement->second.Min, ImGuiCond_FirstUseEver);
                ImGui::SetNextWindowSize(placement->second.GetSize(), ImGuiCond_FirstUseEver);
            }
            drawn[title] = Corvantis::GUI::DockHost::Begin(title.c_str(), &open[title]);
            if (drawn[title])
                ImGui::TextUnformatted(title.c_str());
            Corvantis::GUI::DockHost::End();
        }
    }
    std::function<void()> Body()
    {
        return [this] { Frame(); };
    }

    std::vector<std::string> titles;
    std::map<std::string, bool> open;
    std::map<std::string, bool> drawn;
    std::map<std::string, ImRect> firstPlacement;
    // Runs once, inside the next frame, before the dock space (as the editor's
    // default layouts do).
    std::function<void()> build;
    // Tells the host before the dock space which windows are closed, as the editor does.
    bool skipClosed = false;
    ImGuiID mainId = 0;
};

// The leaves of the dock space BuildThreePanes lays out.
struct ThreePanes {
    ImGuiID left = 0;
    ImGuiID right = 0;
    ImGuiID centre = 0;
};

// Inside a build: Hierarchy and Assets as tabs on the left quarter, Inspector on
// the right 30% of the rest, the empty central node between them; the dock space
// finished.
inline ThreePanes BuildThreePanes(ImGuiID mainId)
{
    using Builder = Corvantis::GUI::DockBuilder;
    ThreePanes panes;
    ImGuiID rest = 0;
    Builder::AddNode(mainId, Corvantis::GUI::DockNodeFlags_DockSpace);
    Builder::SplitNode(mainId, ImGuiDir_Left, 0.25f, &panes.left, &rest);
    Builder::SplitNode(rest, ImGuiDir_Right, 0.3f, &panes.right, &panes.centre);
    Builder::DockWindow("Hierarchy", panes.left);
    Builder::DockWindow("Assets", panes.left);
    Builder::DockWindow("Inspector", panes.right);
    Builder::Finish(mainId);
    return panes;
}

inline void ExpectRect(const ImRect& actual, float x0, float y0, float x1, float y1)
{
    EXPECT_FLOAT_EQ(actual.Min.x, x0);
    EXPECT_FLOAT_EQ(actual.Min.y, y0);
    EXPECT_FLOAT_EQ(actual.Max.x, x1);
    EXPECT_FLOAT_EQ(actual.Max.y, y1);
}

inline void ExpectSameRect(const ImRect& actual, const ImRect& expected)
{
    ExpectRect(actual, expected.Min.x, expected.Min.y, expected.Max.x, expected.Max.y);
}
