// The GUI library's vector operators, before its headers come in.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "app/gui/nodes/Editor.h"

#include <algorithm>
#include <cmath>

namespace Corvantis::GUI::Nodes {

namespace {

// Layers kept free for nodes that appear in a frame, beyond those of the last one.
constexpr int SpareNodeLayers = 16;
// Where nodes nobody placed go: rows of this many, this far apart (grid units).
constexpr int PlacementColumns = 4;
// Horizontal and vertical distances between placement slots, in grid units; a slot also counts as
// taken when another node is closer than one step on both axes.
constexpr float PlacementStepX = 180.0f;
constexpr float PlacementStepY = 130.0f;
// Distance, in grid units, from the visible top left corner of the canvas to the first slot.
constexpr float PlacementMargin = 40.0f;
// Number of steps per Bézier curve, used both for the closest-point search and for the
// box-selection test.
constexpr int CurveSamples = 24;
// Each wheel notch multiplies the zoom by this factor: two notches give about 1.21.
constexpr float WheelZoomStep = 1.1f;

template <typename T>
bool contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Adds the value when it is absent, otherwise removes its first occurrence.
template <typename T>
void toggle(std::vector<T>& list, const T& value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        list.push_back(value);
    else
        list.erase(found);
}

float distance(ImVec2 a, ImVec2 b) { return std::sqrt(ImLengthSqr(a - b)); }

} // namespace

// Clears this frame's results (created, destroyed) and the lists the caller must submit again
// (nodes drawn, pins, links), and marks every node undrawn so End can tell which nodes were not
// submitted.
void Editor::Begin(const char* id)
{
    created.reset();
    destroyed.clear();
    frameNodes.clear();
    pins.clear();
    links.clear();
    for (auto& [nodeId, node] : nodes)
        node.drawn = false;

    ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove);
    const ImVec2 origin = ImGui::GetWindowPos();
    canvas = ImRect(origin, origin + ImGui::GetWindowSize());

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // Channel 0 holds the grid and links. Each depth rank gets two channels, the frame and then
    // the contents, and the last channel holds the gesture overlay. Example: 3 known nodes give 2
    // + 2 * (3 + 16) = 40 channels.
    layerCount = 2 + 2 * (static_cast<int>(depthOrder.size()) + SpareNodeLayers);
    layers.Split(drawList, layerCount);
    layers.SetCurrentChannel(drawList, 0);
    drawGrid(*drawList);

    // Node contents scale with the view.
    ImGui::SetWindowFontScale(zoom);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImGui::GetStyle().ItemSpacing * zoom);
    // Drag and pan deltas are applied before any node is submitted, so nodes are drawn at this
    // frame's positions.
    continueGesture();
}

void Editor::End()
{
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // This must come before hit testing, so nodes and links that were not submitted cannot be
    // hovered or stay selected.
    forgetUnsubmitted();
    layers.SetCurrentChannel(drawList, 0);
    // Links go on channel 0, below every node channel, even though they are submitted after the
    // nodes.
    drawLinks(*drawList);

    // The canvas itself, submitted after the nodes' contents so those keep the
    // pointer; it holds the pointer while a gesture runs, so the window stays put.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    ImGui::SetCursorScreenPos(canvas.Min);
    // InvisibleButton needs a size that is not zero.
    const ImVec2 size(std::max(canvas.GetWidth(), 1.0f), std::max(canvas.GetHeight(), 1.0f));
    ImGui::InvisibleButton("##Canvas", size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    // The wheel zooms here instead of scrolling the window around the canvas.
    ImGui::SetItemUsingMouseWheel();
    const bool hovered = ImGui::IsItemHovered();
    // While a gesture runs, hover is recomputed even when the canvas item is not hovered, so a
    // dragged link can still find its target pin.
    if (hovered || gesture != Gesture::None)
        updateHover(mouse);
    else
        hoveredNode = hoveredPin = hoveredLink = std::nullopt;

    // New gestures, wheel zoom and clicks are taken only when no gesture is running, and the wheel
    // zooms around the pointer.
    if (hovered && gesture == Gesture::None) {
        const float wheel = ImGui::GetIO().MouseWheel;
        if (wheel != 0.0f)
            SetZoom(zoom * std::pow(WheelZoomStep, wheel), mouse);
        if (ImGui::IsItemClicked(ImGuiMouseButton_Middle))
            startGesture(Gesture::Panning, ImGuiMouseButton_Middle);
        else if (ImGui::IsItemClicked(ImGuiMouseButton_Left))
            pressLeft(mouse);
    }
    // The box selection is rebuilt from scratch every frame the box gesture is running.
    if (gesture == Gesture::BoxSelecting)
        updateBoxSelection();
    // Runs after the hover update, so a released link drag sees the pin under the pointer.
    finishGesture();

    const ImGuiIO& io = ImGui::GetIO();
    const bool deletePressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace));
    // Deletion only reports ids through destroyed; the caller removes the links. It is skipped
    // while a text field takes keyboard input or when the editor's window tree does not have
    // focus.
    if (deletePressed && !io.WantTextInput && ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows))
        deleteSelectedLinks();

    // The overlay goes on the last channel, above every node. Merge then flattens the channels in
    // order and must come before EndChild.
    layers.SetCurrentChannel(drawList, layerCount - 1);
    drawGestureOverlay(*drawList, mouse);
    layers.Merge(drawList);

    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::EndChild();
}

// The first time an id is seen, the node gets a free slot and goes on top of the depth order. Its
// contents are drawn on the channel above its frame, starting one padding inside the node's screen
// position. The group measures the contents for EndNode.
void Editor::BeginNode(int id)
{
    auto [found, isNew] = nodes.try_emplace(id);
    NodeState& state = found->second;
    if (isNew)
        placeNewNode(id, state);
    if (!contains(depthOrder, id))
        depthOrder.push_back(id);

    open = OpenNode{};
    open.id = id;
    open.layer = layerOf(id);
    layers.SetCurrentChannel(ImGui::GetWindowDrawList(), open.layer + 1);
    open.contentOrigin = GridToScreen(state.position) + style.nodePadding * zoom;
    ImGui::SetCursorScreenPos(open.contentOrigin);
    ImGui::PushID(id);
    ImGui::BeginGroup();
}

// The node rect is the group's bounds plus padding, at least nodeMinWidth * zoom wide.
// contentWidth is kept in grid units, so next frame's right alignment of output pins still works
// after a zoom change.
void Editor::EndNode()
{
    ImGui::EndGroup();
    const ImVec2 padding = style.nodePadding * zoom;
    ImRect rect(ImGui::GetItemRectMin() - padding, ImGui::GetItemRectMax() + padding);
    rect.Max.x = std::max(rect.Max.x, rect.Min.x + style.nodeMinWidth * zoom);
    NodeState& state = nodes[open.id];
    state.rect = rect;
    state.contentWidth = (rect.GetWidth() - 2.0f * padding.x) / zoom;
    state.drawn = true;
    frameNodes.push_back(open.id);
    for (int pin : open.pins) {
        PinState& placed = pins[pin];
        // Inputs sit on the left edge and outputs on the right edge, each at its label's vertical
        // middle.
        placed.position = ImVec2(placed.kind == PinKind::Input ? rect.Min.x : rect.Max.x, placed.labelY);
    }
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The frame goes on the node's lower channel, so it ends up beneath the contents already
    // submitted.
    layers.SetCurrentChannel(drawList, open.layer);
    drawNodeFrame(*drawList, open, rect);
    ImGui::PopID();
}

void Editor::BeginTitleBar() { ImGui::BeginGroup(); }

// Example: with nodePadding.y 4 at zoom 1, drawNodeFrame ends the bar 4 px below the title, and
// the contents start 8 px below it.
void Editor::EndTitleBar()
{
    ImGui::EndGroup();
    open.titleBottom = ImGui::GetItemRectMax().y;
    // The bar reaches one padding below the title; the contents start one further.
    ImGui::SetCursorScreenPos(ImVec2(open.contentOrigin.x, *open.titleBottom + 2.0f * style.nodePadding.y * zoom));
}

void Editor::BeginInputPin(int id) { beginPin(id, PinKind::Input); }

void Editor::BeginOutputPin(int id) { beginPin(id, PinKind::Output); }

void Editor::beginPin(int id, PinKind kind)
{
    open.pin = id;
    open.pinKind = kind;
    const auto label = outputLabelWidths.find(id);
    if (kind == PinKind::Output && label != outputLabelWidths.end()) {
        const float indent = (nodes[open.id].contentWidth - label->second) * zoom;
        if (indent > 0.0f)
            ImGui::SetCursorScreenPos(ImVec2(open.contentOrigin.x + indent, ImGui::GetCursorScreenPos().y));
    }
    ImGui::BeginGroup();
}

// Must be called inside BeginNode and EndNode, since the pin belongs to open.id and its x is set
// there. The label width is stored in grid units.
void Editor::EndPin()
{
    ImGui::EndGroup();
    if (open.pinKind == PinKind::Output)
        outputLabelWidths[open.pin] = ImGui::GetItemRectSize().x / zoom;
    const float labelY = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f;
    pins[open.pin] = PinState{open.id, open.pinKind, ImVec2(0.0f, labelY), labelY};
    open.pins.push_back(open.pin);
}

// Links are not checked here; a link whose pins were not submitted this frame is left out of
// drawing and hit tests.
void Editor::Link(int id, int startPin, int endPin) { links.push_back({id, startPin, endPin}); }

void Editor::SelectNode(int id)
{
    if (!contains(selectedNodes, id))
        selectedNodes.push_back(id);
}

void Editor::ClearSelection()
{
    selectedNodes.clear();
    selectedLinks.clear();
}

// Keeps the grid point under pivot fixed while the zoom changes. Example: canvas at 0, panning 0,
// zoom 1, pivot x 100 gives grid 100; at zoom 2, panning becomes 100 - 200 = -100, and
// GridToScreen(100) is again 100.
void Editor::SetZoom(float value, ImVec2 pivot)
{
    if (!std::isfinite(value))
        return;
    const ImVec2 grid = ScreenToGrid(pivot);
    zoom = std::clamp(value, MinZoom, MaxZoom);
    panning = pivot - canvas.Min - grid * zoom;
}

// ScreenToGrid is the exact inverse of this mapping.
ImVec2 Editor::GridToScreen(ImVec2 grid) const { return canvas.Min + panning + grid * zoom; }

ImVec2 Editor::ScreenToGrid(ImVec2 screen) const { return (screen - canvas.Min - panning) / zoom; }

std::optional<ImVec2> Editor::GetNodePosition(int id) const
{
    const auto found = nodes.find(id);
    return found == nodes.end() ? std::nullopt : std::optional<ImVec2>(found->second.position);
}

void Editor::SetNodePosition(int id, ImVec2 grid) { nodes[id].position = grid; }

// Only nodes drawn this frame have a rect; it is in screen space, as set by the last EndNode.
std::optional<ImRect> Editor::GetNodeRect(int id) const
{
    const auto found = nodes.find(id);
    if (found == nodes.end() || !found->second.drawn)
        return std::nullopt;
    return found->second.rect;
}

// Pins are cleared in Begin, so only this frame's pins are found, and their x is final only once
// their node has ended.
std::optional<ImVec2> Editor::GetPinPosition(int id) const
{
    const auto found = pins.find(id);
    return found == pins.end() ? std::nullopt : std::optional<ImVec2>(found->second.position);
}

// Slots are tried row by row, four per row, and the first free one is used. A slot is free when no
// other node is closer than one step on both axes; each other node can block at most four slots.
// The bound of 4 * size + 1 slots counts the new node, so it leaves more slots than the others can
// block. On an empty canvas the first node lands at the corner.
void Editor::placeNewNode(int id, NodeState& state)
{
    // Slots in rows from the grid point at the canvas's top left corner; the first
    // one no other node stands near.
    const ImVec2 corner = ScreenToGrid(canvas.Min) + ImVec2(PlacementMargin, PlacementMargin);
    const auto taken = [this, id](ImVec2 slot) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const auto& entry) {
            const ImVec2 other = entry.second.position;
            return entry.first != id && std::fabs(other.x - slot.x) < PlacementStepX &&
                std::fabs(other.y - slot.y) < PlacementStepY;
        });
    };
    ImVec2 slot = corner;
    for (std::size_t index = 0; index <= 4 * nodes.size(); ++index) {
        slot = corner +
            ImVec2(PlacementStepX * static_cast<float>(index % PlacementColumns),
                   PlacementStepY * static_cast<float>(index / PlacementColumns));
        if (!taken(slot))
            break;
    }
    state.position = slot;
}

// A node's frame channel is 1 + 2 * rank. Ranks past the spare layers, including ids not yet in
// depthOrder, all share the highest node layer. Example: 40 channels give 19 node layers, so
// frames use channels 1 to 37 and the overlay uses 39.
int Editor::layerOf(int id) const
{
    const auto rank = std::find(depthOrder.begin(), depthOrder.end(), id) - depthOrder.begin();
    const int nodeLayers = (layerCount - 2) / 2;
    return 1 + 2 * std::min(static_cast<int>(rank), nodeLayers - 1);
}

// The last entry is drawn on top and wins hit tests.
void Editor::raise(int id)
{
    std::erase(depthOrder, id);
    depthOrder.push_back(id);
}

bool Editor::isNodeSelected(int id) const { return contains(selectedNodes, id); }

// Nodes that were not submitted leave the depth order and the selection, but keep their NodeState
// and so their position. Selected links that were not submitted this frame are deselected.
void Editor::forgetUnsubmitted()
{
    std::erase_if(depthOrder, [this](int id) { return !nodes[id].drawn; });
    std::erase_if(selectedNodes, [this](int id) { return !nodes[id].drawn; });
    std::erase_if(selectedLinks, [this](int id) {
        return std::none_of(links.begin(), links.end(), [id](const LinkState& link) { return link.id == id; });
    });
}

// The fmod offsets move the grid with the panning, and the spacing scales with the zoom.
void Editor::drawGrid(ImDrawList& drawList) const
{
    drawList.AddRectFilled(canvas.Min, canvas.Max, style.canvasBackground);
    const float spacing = style.gridSpacing * zoom;
    for (float x = std::fmod(panning.x, spacing); x < canvas.GetWidth(); x += spacing)
        drawList.AddLine(ImVec2(canvas.Min.x + x, canvas.Min.y), ImVec2(canvas.Min.x + x, canvas.Max.y),
                         style.gridLine);
    for (float y = std::fmod(panning.y, spacing); y < canvas.GetHeight(); y += spacing)
        drawList.AddLine(ImVec2(canvas.Min.x, canvas.Min.y + y), ImVec2(canvas.Max.x, canvas.Min.y + y),
                         style.gridLine);
}

// Selected beats hovered when choosing colours. Pins are circles on the frame channel, so node
// contents are drawn over them. hoveredNode and hoveredPin come from the previous frame's End.
void Editor::drawNodeFrame(ImDrawList& drawList, const OpenNode& node, const ImRect& rect) const
{
    const bool selected = isNodeSelected(node.id);
    const bool hovered = hoveredNode == node.id;
    const float rounding = style.nodeCornerRounding * zoom;
    drawList.AddRectFilled(rect.Min, rect.Max,
                           selected      ? style.nodeBackgroundSelected
                               : hovered ? style.nodeBackgroundHovered
                                         : style.nodeBackground,
                           rounding);
    if (node.titleBottom) {
        const ImVec2 barEnd(rect.Max.x, *node.titleBottom + style.nodePadding.y * zoom);
        drawList.AddRectFilled(rect.Min, barEnd,
                               selected      ? style.titleBarSelected
                                   : hovered ? style.titleBarHovered
                                             : style.titleBar,
                               rounding, ImDrawFlags_RoundCornersTop);
    }
    drawList.AddRect(rect.Min, rect.Max, style.nodeOutline, rounding, 0, style.nodeBorderThickness);
    for (int id : node.pins) {
        const PinState& pin = pins.at(id);
        drawList.AddCircleFilled(pin.position, style.pinRadius * zoom, hoveredPin == id ? style.pinHovered : style.pin);
    }
}

// Both ends leave horizontally. The control points are pushed out by half the horizontal gap, but
// by at least 40 * zoom, so short or backward links still bend: ends at x 0 and 200 give a bend of
// 100.
void Editor::curveBetween(ImVec2 from, ImVec2 to, float zoom, ImVec2 points[4])
{
    const float bend = std::max(std::fabs(to.x - from.x) * 0.5f, 40.0f * zoom);
    points[0] = from;
    points[1] = ImVec2(from.x + bend, from.y);
    points[2] = ImVec2(to.x - bend, to.y);
    points[3] = to;
}

// Returns false when either pin was not submitted this frame.
bool Editor::linkCurve(const LinkState& link, ImVec2 points[4]) const
{
    const auto start = pins.find(link.startPin);
    const auto end = pins.find(link.endPin);
    if (start == pins.end() || end == pins.end())
        return false;
    curveBetween(start->second.position, end->second.position, zoom, points);
    return true;
}

void Editor::drawLinks(ImDrawList& drawList) const
{
    for (const LinkState& link : links) {
        ImVec2 points[4];
        if (!linkCurve(link, points))
            continue;
        const ImU32 colour = contains(selectedLinks, link.id) ? style.linkSelected
            : hoveredLink == link.id                          ? style.linkHovered
                                                              : style.link;
        drawList.AddBezierCubic(points[0], points[1], points[2], points[3], colour, style.linkThickness * zoom);
    }
}

void Editor::drawGestureOverlay(ImDrawList& drawList, ImVec2 mouse) const
{
    // The preview runs from the output side to the input side, whichever end the pointer holds, so
    // it bends the way the finished link will.
    if (gesture == Gesture::DraggingLink) {
        const auto pin = pins.find(dragPin);
        if (pin == pins.end())
            return;
        const bool fromOutput = pin->second.kind == PinKind::Output;
        ImVec2 points[4];
        curveBetween(fromOutput ? pin->second.position : mouse, fromOutput ? mouse : pin->second.position, zoom,
                     points);
        drawList.AddBezierCubic(points[0], points[1], points[2], points[3], style.linkHovered,
                                style.linkThickness * zoom);
    } else if (gesture == Gesture::BoxSelecting) {
        const ImVec2 start = GridToScreen(boxStart);
        drawList.AddRectFilled(ImMin(start, mouse), ImMax(start, mouse), style.boxSelector);
        drawList.AddRect(ImMin(start, mouse), ImMax(start, mouse), style.boxSelectorOutline);
    }
}

// Among pins inside the hover radius, one on a higher node layer wins; on the same layer the
// nearer one wins.
std::optional<int> Editor::pinAt(ImVec2 mouse) const
{
    std::optional<int> best;
    int bestLayer = -1;
    float bestDistance = style.pinHoverRadius * zoom;
    for (const auto& [id, pin] : pins) {
        const float apart = distance(pin.position, mouse);
        const int layer = layerOf(pin.node);
        if (apart <= style.pinHoverRadius * zoom &&
            (layer > bestLayer || (layer == bestLayer && apart < bestDistance))) {
            best = id;
            bestLayer = layer;
            bestDistance = apart;
        }
    }
    return best;
}

// Searches from the topmost node down and returns the first drawn node whose rect holds the
// pointer.
std::optional<int> Editor::nodeAt(ImVec2 mouse) const
{
    for (auto id = depthOrder.rbegin(); id != depthOrder.rend(); ++id) {
        const NodeState& node = nodes.at(*id);
        if (node.drawn && node.rect.Contains(mouse))
            return *id;
    }
    return std::nullopt;
}

// linkHoverDistance is not scaled by the zoom, so it is a distance in screen pixels. The nearest
// link within it wins.
std::optional<int> Editor::linkAt(ImVec2 mouse) const
{
    std::optional<int> best;
    float bestDistance = style.linkHoverDistance;
    for (const LinkState& link : links) {
        ImVec2 points[4];
        if (!linkCurve(link, points))
            continue;
        const ImVec2 closest =
            ImBezierCubicClosestPoint(points[0], points[1], points[2], points[3], mouse, CurveSamples);
        const float apart = distance(closest, mouse);
        if (apart <= bestDistance) {
            best = link.id;
            bestDistance = apart;
        }
    }
    return best;
}

// With the pointer outside the canvas, all three hovers are cleared.
void Editor::updateHover(ImVec2 mouse)
{
    hoveredPin = canvas.Contains(mouse) ? pinAt(mouse) : std::nullopt;
    hoveredNode = canvas.Contains(mouse) ? nodeAt(mouse) : std::nullopt;
    // Links run beneath the nodes.
    hoveredLink = canvas.Contains(mouse) && !hoveredNode && !hoveredPin ? linkAt(mouse) : std::nullopt;
}

void Editor::startGesture(Gesture kind, int button)
{
    gesture = kind;
    gestureButton = button;
}

// Checked in this order: Alt pans, then a pin starts a link drag, then a node, then a link, and
// otherwise a box select starts. Clicking a node that is already selected keeps the selection, so
// the drag moves the whole group.
void Editor::pressLeft(ImVec2 mouse)
{
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyAlt) {
        startGesture(Gesture::Panning, ImGuiMouseButton_Left);
    } else if (hoveredPin) {
        dragPin = *hoveredPin;
        startGesture(Gesture::DraggingLink, ImGuiMouseButton_Left);
    } else if (hoveredNode) {
        const int id = *hoveredNode;
        if (io.KeyCtrl) {
            toggle(selectedNodes, id);
        } else if (!isNodeSelected(id)) {
            ClearSelection();
            selectedNodes.push_back(id);
        }
        raise(id);
        startGesture(Gesture::DraggingNodes, ImGuiMouseButton_Left);
    } else if (hoveredLink) {
        if (io.KeyCtrl) {
            toggle(selectedLinks, *hoveredLink);
        } else {
            ClearSelection();
            selectedLinks.push_back(*hoveredLink);
        }
    } else {
        if (!io.KeyCtrl)
            ClearSelection();
        boxStart = ScreenToGrid(mouse);
        startGesture(Gesture::BoxSelecting, ImGuiMouseButton_Left);
    }
}

// Does nothing once the gesture's button is up; finishGesture clears the gesture later in the
// frame. Drag deltas are divided by the zoom, since positions are in grid units.
void Editor::continueGesture()
{
    if (gesture == Gesture::None || !ImGui::IsMouseDown(gestureButton))
        return;
    const ImVec2 delta = ImGui::GetIO().MouseDelta;
    if (gesture == Gesture::Panning) {
        panning += delta;
    } else if (gesture == Gesture::DraggingNodes) {
        for (int id : selectedNodes)
            nodes[id].position += delta / zoom;
    }
}

// Runs only once the button is released. A link is reported only when it is dropped on a different
// pin of the other kind, and it is always ordered output to input. It is read after End and
// cleared by the next Begin.
void Editor::finishGesture()
{
    if (gesture == Gesture::None || ImGui::IsMouseDown(gestureButton))
        return;
    if (gesture == Gesture::DraggingLink && hoveredPin && *hoveredPin != dragPin) {
        const PinState& from = pins.at(dragPin);
        const PinState& to = pins.at(*hoveredPin);
        if (from.kind != to.kind)
            created = from.kind == PinKind::Output ? LinkEnds{dragPin, *hoveredPin} : LinkEnds{*hoveredPin, dragPin};
    }
    gesture = Gesture::None;
}

// Only nodes drawn this frame can be selected. A link is selected when any of its CurveSamples + 1
// sample points lies inside the box.
void Editor::updateBoxSelection()
{
    const ImVec2 start = GridToScreen(boxStart);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImRect box(ImMin(start, mouse), ImMax(start, mouse));
    selectedNodes.clear();
    for (int id : frameNodes) {
        if (box.Overlaps(nodes.at(id).rect))
            selectedNodes.push_back(id);
    }
    selectedLinks.clear();
    for (const LinkState& link : links) {
        ImVec2 points[4];
        if (!linkCurve(link, points))
            continue;
        for (int sample = 0; sample <= CurveSamples; ++sample) {
            const float t = static_cast<float>(sample) / CurveSamples;
            if (box.Contains(ImBezierCubicCalc(points[0], points[1], points[2], points[3], t))) {
                selectedLinks.push_back(link.id);
                break;
            }
        }
    }
}

// The links stay until the caller stops submitting them; destroyed only reports their ids for this
// frame.
void Editor::deleteSelectedLinks()
{
    destroyed = selectedLinks;
    selectedLinks.clear();
}

} // namespace Corvantis::GUI::Nodes
