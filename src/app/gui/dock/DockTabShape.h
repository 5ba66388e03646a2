#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

namespace Corvantis::GUI {

// Draws the GUI library's tab background by copying a shape traced once per size
// instead of tracing and anti-aliasing the same rounded outline for every tab of
// every frame, which would be the dearest part of the tab strips.
class DockTabShape {
public:
    void Draw(ImDrawList* drawList, const ImRect& rect, ImU32 colour);

private:
    // A traced vertex; its colour is (tab colour & keep) | fixed: the fill takes
    // the tab's colour, its fringe the same but transparent, a border its own.
    struct Vertex {
        ImVec2 pos;
        ImVec2 uv;
        ImU32 keep;
        ImU32 fixed;
    };
    struct Shape {
        ImVec2 size;
        float rounding = 0.0f;
        float borderSize = 0.0f;
        ImDrawListFlags flags = 0;
        ImVec2 whiteUv;
        std::vector<Vertex> vertices; // at the origin
        std::vector<ImDrawIdx> indices;
    };

    const Shape& shapeFor(const ImVec2& size, const ImDrawList* target);
    static Vertex fromTraced(const ImDrawVert& traced);

    std::vector<Shape> shapes;
};

} // namespace Corvantis::GUI
