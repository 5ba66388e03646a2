#pragma once

#include "app/gui/nodes/Style.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <unordered_map>
#include <vector>

namespace Corvantis::GUI::Nodes {

// The two pins a link joins: always from an output pin to an input pin.
struct LinkEnds {
    int startPin;
    int endPin;

    bool operator==(const LinkEnds&) const = default;
};

// A node editor drawn in immediate mode: a canvas that pans (middle mouse, or
// Alt with the left button) and zooms about the pointer (wheel), nodes with a
// title bar and input and output pins, and links drawn as curves between pins.
// The caller owns what nodes and links exist: every frame it submits them
// between Begin and End, and it learns from the editor's events what the user
// asked for (a link dragged from pin to pin, selected links deleted). The editor
// keeps only what is its own: where nodes stand, the view, the selection and the
// gesture in progress, all by the caller's ids, which must stay the same from
// frame to frame. Node, pin and link ids are separate sets; any int is allowed.
//
// Usage, inside a GUI window:
//     editor.Begin("Graph");
//     editor.BeginNode(1);
//     editor.BeginTitleBar(); ImGui::TextUnformatted("Walk"); editor.EndTitleBar();
//     editor.BeginInputPin(2); ImGui::TextUnformatted("In"); editor.EndPin();
//     editor.BeginOutputPin(3); ImGui::TextUnformatted("Out"); editor.EndPin();
//     editor.EndNode();
//     editor.Link(7, 3, 4);
//     editor.End();
//     if (auto ends = editor.CreatedLink()) ...
class Editor {
public:
    static constexpr float MinZoom = 0.25f;
    static constexpr float MaxZoom = 4.0f;

    explicit Editor(const Style& style) : style(style) {}
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Starts the canvas: a child region with the given id filling the space left
    // in the current window. Clears the events of the previous frame.
    void Begin(const char* id);
    // Handles the pointer and the keys over what was submitted, draws the links
    // and ends the canvas.
    void End();

    // A node; its contents are ordinary GUI items, laid out top to bottom. A node
    // seen for the first time is placed beside the ones placed before, unless
    // SetNodePosition placed it.
    void BeginNode(int id);
    void EndNode();
    // The node's title, drawn on a coloured bar across the node.
    void BeginTitleBar();
    void EndTitleBar();
    // A pin with its label. Input pins sit on the node's left edge, output pins
    // (with their label set against it) on its right edge, level with their label.
    void BeginInputPin(int id);
    void BeginOutputPin(int id);
    void EndPin();
    // A link from an output pin to an input pin; one whose pins were not
    // submitted in this frame is not drawn.
    void Link(int id, int startPin, int endPin);

    // Events of the last End, until the next Begin. A link is created when a drag
    // from a pin ends on a pin of the other kind (whichever end the drag started
    // from, the output pin is the start); the caller decides whether to keep it.
    std::optional<LinkEnds> CreatedLink() const { return created; }
    // Links the user deleted (Delete or Backspace while the canvas has focus),
    // selected ones first to last.
    const std::vector<int>& DestroyedLinks() const { return destroyed; }

    const std::vector<int>& SelectedNodes() const { return selectedNodes; }
    const std::vector<int>& SelectedLinks() const { return selectedLinks; }
    void SelectNode(int id);
    void ClearSelection();

    // The view: a point at grid position g is drawn at canvas origin + panning +
    // g * zoom. Zooming keeps the grid point under the pivot (in screen pixels)
    // where it is; the zoom is clamped to [MinZoom, MaxZoom].
    ImVec2 GetPanning() const { return panning; }
    void SetPanning(ImVec2 value) { panning = value; }
    float GetZoom() const { return zoom; }
    void SetZoom(float value, ImVec2 pivot);
    ImVec2 GridToScreen(ImVec2 grid) const;
    ImVec2 ScreenToGrid(ImVec2 screen) const;

    // Where a node stands, in grid units; nothing for a node never seen or placed.
    std::optional<ImVec2> GetNodePosition(int id) const;
    void SetNodePosition(int id, ImVec2 grid);
    // On screen as last drawn: a node's rectangle and a pin's centre; nothing
    // when they were not submitted in the last frame.
    std::optional<ImRect> GetNodeRect(int id) const;
    std::optional<ImVec2> GetPinPosition(int id) const;

private:
    enum class PinKind { Input, Output };
    enum class Gesture { None, Panning, DraggingNodes, DraggingLink, BoxSelecting };

    struct NodeState {
        ImVec2 position;
        ImRect rect;
        // Width of the contents in grid units, as last drawn.
        float contentWidth = 0.0f;
        bool drawn = false;
    };
    struct PinState {
        int node;
        PinKind kind;
        ImVec2 position;
        float labelY;
    };
    struct LinkState {
        int id;
        int startPin;
        int endPin;
    };
    // What the node being submitted has so far.
    struct OpenNode {
        int id = 0;
        int layer = 0;
        ImVec2 contentOrigin;
        std::optional<float> titleBottom;
        int pin = 0;
        PinKind pinKind = PinKind::Input;
        std::vector<int> pins;
    };

    void beginPin(int id, PinKind kind);
    void placeNewNode(int id, NodeState& state);
    int layerOf(int id) const;
    void raise(int id);
    void drawGrid(ImDrawList& drawList) const;
    void drawNodeFrame(ImDrawList& drawList, const OpenNode& node, const ImRect& rect) const;
    void drawLinks(ImDrawList& drawList) const;
    void drawGestureOverlay(ImDrawList& drawList, ImVec2 mouse) const;
    void forgetUnsubmitted();
    void continueGesture();
    void startGesture(Gesture kind, int button);
    void finishGesture();
    void updateHover(ImVec2 mouse);
    std::optional<int> pinAt(ImVec2 mouse) const;
    std::optional<int> nodeAt(ImVec2 mouse) const;
    std::optional<int> linkAt(ImVec2 mouse) const;
    void pressLeft(ImVec2 mouse);
    void updateBoxSelection();
    void deleteSelectedLinks();
    bool linkCurve(const LinkState& link, ImVec2 points[4]) const;
    static void curveBetween(ImVec2 from, ImVec2 to, float zoom, ImVec2 points[4]);
    bool isNodeSelected(int id) const;

    const Style& style;

    std::unordered_map<int, NodeState> nodes;
    // Back to front: the last node is drawn on top and picked first.
    std::vector<int> depthOrder;

    // Submitted in the current frame.
    std::vector<int> frameNodes;
    std::unordered_map<int, PinState> pins;
    // Label widths of output pins in grid units, as last drawn: labels are set
    // against the node's right edge, next to their pin.
    std::unordered_map<int, float> outputLabelWidths;
    std::vector<LinkState> links;
    OpenNode open;

    ImVec2 panning{0.0f, 0.0f};
    float zoom = 1.0f;
    ImRect canvas;
    ImDrawListSplitter layers;
    int layerCount = 0;

    std::vector<int> selectedNodes;
    std::vector<int> selectedLinks;

    Gesture gesture = Gesture::None;
    int gestureButton = 0;
    int dragPin = 0;
    ImVec2 boxStart;
    std::optional<int> hoveredNode;
    std::optional<int> hoveredPin;
    std::optional<int> hoveredLink;

    std::optional<LinkEnds> created;
    std::vector<int> destroyed;
};

} // namespace Corvantis::GUI::Nodes
