// The GUI library's vector operators, before its headers come in.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "app/gui/nodes/Editor.h"
#include "support/ImGuiHeadless.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

using Corvantis::GUI::Nodes::Editor;
using Corvantis::GUI::Nodes::LinkEnds;
using Corvantis::GUI::Nodes::Style;

namespace {

struct TestLink {
    int id;
    int start;
    int end;
};

// Three nodes n = 1, 2, 3 with input pin 2n and output pin 2n + 1, the first two
// placed by hand, the third where the editor puts it; the links of `links`.
class NodeEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        editor.SetNodePosition(1, ImVec2(40.0f, 60.0f));
        editor.SetNodePosition(2, ImVec2(420.0f, 140.0f));
        gui.Frames(3, draw);
    }

    void drawNode(int id, const char* title)
    {
        editor.BeginNode(id);
        editor.BeginTitleBar();
        ImGui::TextUnformatted(title);
        editor.EndTitleBar();
        editor.BeginInputPin(2 * id);
        ImGui::TextUnformatted("In");
        editor.EndPin();
        editor.BeginOutputPin(2 * id + 1);
        ImGui::TextUnformatted("Out");
        editor.EndPin();
        editor.EndNode();
    }

    ImVec2 pin(int id) const { return *editor.GetPinPosition(id); }
    ImRect node(int id) const { return *editor.GetNodeRect(id); }

    ImGuiHeadless gui;
    Style style = Style::Dark();
    Editor editor{style};
    std::vector<TestLink> links;
    std::vector<LinkEnds> created;
    std::vector<int> destroyed;
    std::function<void()> draw = [this] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(900.0f, 600.0f));
        ImGui::Begin("Graph", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        editor.Begin("Canvas");
        drawNode(1, "Walk");
        drawNode(2, "Run");
        drawNode(3, "Jump");
        for (const TestLink& link : links)
            editor.Link(link.id, link.start, link.end);
        editor.End();
        if (auto ends = editor.CreatedLink())
            created.push_back(*ends);
        destroyed.insert(destroyed.end(), editor.DestroyedLinks().begin(), editor.DestroyedLinks().end());
        ImGui::End();
    };
};

void expectNear(ImVec2 actual, ImVec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace

TEST_F(NodeEditorTest, PinsSitOnTheNodeEdgesLevelWithTheirLabels)
{
    EXPECT_EQ(pin(2).x, node(1).Min.x);
    EXPECT_EQ(pin(3).x, node(1).Max.x);
    EXPECT_LT(pin(2).y, pin(3).y);
    EXPECT_GT(pin(2).y, node(1).Min.y);
    EXPECT_LT(pin(3).y, node(1).Max.y);
    // Nodes nobody placed do not land on top of each other or the placed ones.
    EXPECT_FALSE(node(3).Overlaps(node(1)));
    EXPECT_FALSE(node(3).Overlaps(node(2)));
    EXPECT_FALSE(editor.GetNodeRect(4));
}

TEST_F(NodeEditorTest, DraggingBetweenPinsOfTheTwoKindsCreatesALinkFromOutputToInput)
{
    gui.Drag(pin(3), pin(4), draw);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], (LinkEnds{3, 4}));

    // Started from the input end, the output pin is still the start.
    gui.Drag(pin(4), pin(7), draw);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1], (LinkEnds{7, 4}));

    // Two outputs, a pin onto itself, and a drop on empty canvas create nothing.
    gui.Drag(pin(3), pin(5), draw);
    gui.Drag(pin(3), pin(3) + ImVec2(2.0f, 1.0f), draw);
    gui.Drag(pin(3), ImVec2(300.0f, 500.0f), draw);
    EXPECT_EQ(created.size(), 2u);
}

TEST_F(NodeEditorTest, ClickedLinkIsSelectedAndDeleteDestroysIt)
{
    links = {{11, 3, 4}, {12, 5, 6}};
    gui.Frames(2, draw);
    // Halfway along, the curve passes through the middle between its pins.
    const ImVec2 middle = (pin(3) + pin(4)) * 0.5f;
    gui.Click(middle.x, middle.y, draw);
    EXPECT_EQ(editor.SelectedLinks(), std::vector<int>{11});
    EXPECT_TRUE(editor.SelectedNodes().empty());

    gui.PressKey(GLFW_KEY_DELETE, draw);
    EXPECT_EQ(destroyed, std::vector<int>{11});
    EXPECT_TRUE(editor.SelectedLinks().empty());

    // With nothing selected, Delete destroys nothing.
    links = {{12, 5, 6}};
    gui.PressKey(GLFW_KEY_DELETE, draw);
    EXPECT_EQ(destroyed, std::vector<int>{11});
}

TEST_F(NodeEditorTest, ClickSelectsCtrlClickAddsAndDragMovesTheSelection)
{
    gui.Click(node(2).GetCenter().x, node(2).Min.y + 4.0f, draw);
    EXPECT_EQ(editor.SelectedNodes(), std::vector<int>{2});
    gui.Key(GLFW_KEY_LEFT_CONTROL, true);
    gui.Click(node(1).GetCenter().x, node(1).Min.y + 4.0f, draw);
    gui.Key(GLFW_KEY_LEFT_CONTROL, false);
    EXPECT_EQ(editor.SelectedNodes(), (std::vector<int>{2, 1}));

    const ImVec2 first = *editor.GetNodePosition(1);
    const ImVec2 second = *editor.GetNodePosition(2);
    const ImVec2 grab(node(2).GetCenter().x, node(2).Min.y + 4.0f);
    gui.Drag(grab, grab + ImVec2(60.0f, 90.0f), draw);
    expectNear(*editor.GetNodePosition(1), first + ImVec2(60.0f, 90.0f));
    expectNear(*editor.GetNodePosition(2), second + ImVec2(60.0f, 90.0f));

    // A click on empty canvas clears the selection; a box around node 1 selects it.
    gui.Click(880.0f, 580.0f, draw);
    EXPECT_TRUE(editor.SelectedNodes().empty());
    gui.Drag(node(1).Min - ImVec2(10.0f, 10.0f), node(1).GetCenter(), draw);
    EXPECT_EQ(editor.SelectedNodes(), std::vector<int>{1});
}

TEST_F(NodeEditorTest, ZoomAboutThePointerKeepsTheNodeUnderIt)
{
    // The GUI library keeps the pointer on whole pixels.
    const ImVec2 pointer = ImFloor(node(1).GetCenter());
    const ImVec2 gridPoint = editor.ScreenToGrid(pointer);
    const float width = node(1).GetWidth();
    gui.MoveMouse(pointer.x, pointer.y);
    gui.Frame(draw);
    gui.Scroll(3.0f, draw);
    gui.Frame(draw);
    EXPECT_GT(editor.GetZoom(), 1.3f);
    expectNear(editor.ScreenToGrid(pointer), gridPoint);
    EXPECT_TRUE(node(1).Contains(pointer));
    EXPECT_GT(node(1).GetWidth(), 1.3f * width) << "contents scale with the view";

    // Zooming out hard stops at the least zoom, still about the pointer.
    gui.Scroll(-40.0f, draw);
    gui.Frame(draw);
    EXPECT_FLOAT_EQ(editor.GetZoom(), Editor::MinZoom);
    expectNear(editor.ScreenToGrid(pointer), gridPoint);
    EXPECT_TRUE(node(1).Contains(pointer));
}

TEST_F(NodeEditorTest, PanningCarriesTheNodeAlongWithThePointer)
{
    const ImRect before = node(1);
    const ImVec2 grab = before.GetCenter();
    gui.Drag(grab, grab + ImVec2(120.0f, 40.0f), draw, 6, ImGuiMouseButton_Middle);
    gui.Frame(draw);
    expectNear(node(1).Min, before.Min + ImVec2(120.0f, 40.0f));
    EXPECT_TRUE(node(1).Contains(grab + ImVec2(120.0f, 40.0f)));
    EXPECT_TRUE(editor.SelectedNodes().empty()) << "panning selects nothing";

    // Alt with the left button pans as well, even starting on a node.
    gui.Key(GLFW_KEY_LEFT_ALT, true);
    const ImVec2 again = node(1).GetCenter();
    gui.Drag(again, again - ImVec2(50.0f, 20.0f), draw);
    gui.Key(GLFW_KEY_LEFT_ALT, false);
    gui.Frame(draw);
    expectNear(node(1).Min, before.Min + ImVec2(70.0f, 20.0f));
    expectNear(*editor.GetNodePosition(1), ImVec2(40.0f, 60.0f));
}
