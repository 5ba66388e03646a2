/*
 * Drives a headless GUI context one frame at a time. Input helpers set io fields between frames,
 * and each Frame runs the caller's body between NewFrame and Render. A linker wrap of ItemAdd
 * records every item with a non-zero ID into one shared list, together with its window, the top
 * two ID-stack seeds and whether it was disabled. The lookups (FindItem, FindItems, ItemEnabled,
 * ClickItem, LeftToRight) hash a label under those seeds to match the recorded items, so they only
 * see what the most recent Frame drew. Clicks and key presses span several frames because io
 * changes are read only at the next NewFrame.
 */
#include "support/ImGuiHeadless.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <vector>

namespace {
// Every item the GUI library adds in a frame, recorded through the linker's
// --wrap of ImGui::ItemAdd (see tests/CMakeLists.txt).
struct RecordedItem {
    // The item's ID as the library hashed it, from its label under seed for a labelled item.
    ImGuiID id;
    // Top of the window's ID stack when the item was added; hashing a label with this as seed
    // reproduces the ID of an item drawn with that label.
    ImGuiID seed;
    // The ID scope around the item's own: a menu's title is an item without a
    // label inside an ID scope named by the label.
    ImGuiID outerSeed;
    // Bounding box as passed to ItemAdd, in screen coordinates; ClickItem clicks its centre.
    ImRect rect;
    // Name of the current window; a child window's name starts with its parent's name and a slash,
    // which forEachMatch relies on.
    std::string window;
    // True when either the item flags in force or the flags of this call carry the disabled flag.
    bool disabled;
};
// A function-local static, built on first use and shared by every ImGuiHeadless in the process, so
// a Frame of one also clears the items recorded by another.
std::vector<RecordedItem>& recordedItems()
{
    static std::vector<RecordedItem> items;
    return items;
}
} // namespace

// The linker's wrap binds this declaration to the library's real ItemAdd.
extern "C" bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags);
// Called in place of ItemAdd; records the item and then forwards every argument unchanged.
extern "C" bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags)
{
    // Without a current context there is no window to read, so nothing is recorded.
    ImGuiWindow* window = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr;
    // Items with ID 0 have no label hash to match, so they are skipped.
    if (window != nullptr && id != 0) {
        const int depth = window->IDStack.Size;
        // With a stack of one entry there is no outer scope and outerSeed is 0; with a stack [W,
        // M], seed is M and outerSeed is W.
        recordedItems().push_back({id, window->IDStack.back(), depth > 1 ? window->IDStack[depth - 2] : 0, bb,
                                   window->Name, ((GImGui->CurrentItemFlags | flags) & ImGuiItemFlags_Disabled) != 0});
    }
    // The real ItemAdd's result passes through untouched.
    return __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, navBb, flags);
}

ImGuiHeadless::ImGuiHeadless(float width, float height) : context(width, height) {}

void ImGuiHeadless::Frame(const std::function<void()>& body)
{
    // Made current first, so a frame always runs on this helper's context even if a test switched
    // contexts since.
    context.MakeCurrent();
    // Cleared before the frame, so lookups afterwards see only the items of this frame.
    recordedItems().clear();
    ImGui::NewFrame();
    // An empty body still runs a frame, which advances time and lets io changes take effect.
    if (body)
        body();
    ImGui::Render();
}

void ImGuiHeadless::Frames(int count, const std::function<void()>& body)
{
    for (int i = 0; i < count; ++i)
        Frame(body);
}

std::vector<ImDrawVert> ImGuiHeadless::OverlayVertices(float alpha, const std::function<void()>& body)
{
    std::vector<ImDrawVert> vertices;
    Frame([&] {
        ImGui::GetStyle().Alpha = alpha;
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Scene");
        ImDrawList* list = ImGui::GetWindowDrawList();
        // The vertex count before body runs marks where its vertices begin, so the window's own
        // background vertices are left out of the copy.
        const int before = list->VtxBuffer.Size;
        body();
        // Copies from the recorded start to the end of the buffer, i.e. only what body appended.
        vertices.assign(list->VtxBuffer.begin() + before, list->VtxBuffer.end());
        ImGui::End();
    });
    return vertices;
}

void ImGuiHeadless::MoveMouse(float x, float y) { ImGui::GetIO().MousePos = ImVec2(x, y); }

void ImGuiHeadless::MouseButton(int button, bool down) { ImGui::GetIO().MouseDown[button] = down; }

void ImGuiHeadless::Click(float x, float y, const std::function<void()>& body, int button)
{
    // Three frames: hover at the new position, press, release. Changing MouseDown twice before one
    // frame would leave that frame seeing only the last state.
    MoveMouse(x, y);
    Frame(body);
    MouseButton(button, true);
    Frame(body);
    MouseButton(button, false);
    Frame(body);
}

void ImGuiHeadless::WaitOutDoubleClick(const std::function<void()>& body)
{
    const ImGuiIO& io = ImGui::GetIO();
    // Frames covering the double-click time, plus one so truncation cannot leave the wait short;
    // e.g. a 0.30 s limit at 1/60 s per frame gives about 18, so 19 frames run.
    Frames(static_cast<int>(io.MouseDoubleClickTime / io.DeltaTime) + 1, body);
}

void ImGuiHeadless::DoubleClick(float x, float y, const std::function<void()>& body)
{
    Click(x, y, body);
    // The second press comes one frame after the first release, at the same position, so it falls
    // within the double-click time.
    MouseButton(ImGuiMouseButton_Left, true);
    Frame(body);
    MouseButton(ImGuiMouseButton_Left, false);
    Frame(body);
}

void ImGuiHeadless::Drag(ImVec2 from, ImVec2 to, const std::function<void()>& body, int steps, int button)
{
    MoveMouse(from.x, from.y);
    Frame(body);
    MouseButton(button, true);
    Frame(body);
    for (int i = 1; i <= steps; ++i) {
        // t runs from 1/steps to 1, so the last move lands exactly on to; e.g. 4 steps from x 0 to
        // 100 pass through 25, 50, 75 and 100. With 0 steps no move happens and the release is at
        // from.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveMouse(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        Frame(body);
    }
    MouseButton(button, false);
    Frame(body);
}

void ImGuiHeadless::Scroll(float amount, const std::function<void()>& body)
{
    // Set before the frame, so this frame's NewFrame reads the wheel turn.
    ImGui::GetIO().MouseWheel = amount;
    Frame(body);
}

void ImGuiHeadless::Key(int glfwKey, bool down)
{
    ImGuiIO& io = ImGui::GetIO();
    // Codes outside the KeysDown array are ignored, but the modifier flags below are still
    // recomputed.
    if (glfwKey >= 0 && glfwKey < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
        io.KeysDown[glfwKey] = down;
    // Each modifier counts as held when either side's key is down; KeysDown is indexed by GLFW
    // codes to match the backend key map.
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
}

void ImGuiHeadless::PressKey(int glfwKey, const std::function<void()>& body)
{
    Key(glfwKey, true);
    Frame(body);
    Key(glfwKey, false);
    Frame(body);
}

void ImGuiHeadless::TypeText(const char* utf8) { ImGui::GetIO().AddInputCharactersUTF8(utf8); }

void ImGuiHeadless::ReplaceText(const char* utf8, const std::function<void()>& body)
{
    // Ctrl stays held across both frames of PressKey(A), so the field sees Ctrl+A and selects
    // everything; Ctrl is released before typing.
    Key(GLFW_KEY_LEFT_CONTROL, true);
    PressKey(GLFW_KEY_A, body);
    Key(GLFW_KEY_LEFT_CONTROL, false);
    TypeText(utf8);
    // A frame to take in the typed characters before Enter is pressed.
    Frame(body);
    PressKey(GLFW_KEY_ENTER, body);
    // One more frame of body after Enter's release frame.
    Frame(body);
}

std::optional<ImRect> ImGuiHeadless::FindItem(const std::string& windowName, const std::string& label,
                                              bool inChildWindows) const
{
    // When several items share the label, the one drawn first is returned.
    const std::vector<ImRect> found = FindItems(windowName, label, inChildWindows);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

namespace {
// Items of the window (and of its child windows when asked) drawn with that label.
// A menu's title counts as well: it is an item without a label inside an ID scope
// named by the label.
template <typename Visit>
void forEachMatch(const std::string& windowName, const std::string& label, bool inChildWindows, Visit&& visit)
{
    for (const auto& item : recordedItems()) {
        // rfind at position 0 tests for a prefix. Any window whose name starts with windowName and
        // a slash counts as a child.
        const bool inChild = inChildWindows && item.window.rfind(windowName + "/", 0) == 0;
        if (item.window != windowName && !inChild)
            continue;
        // A labelled item's ID is the label hashed with its scope seed, so rehashing and comparing
        // finds it without the library storing labels.
        const bool labelled = ImHashStr(label.c_str(), 0, item.seed) == item.id;
        // Menu title: the label hashed under the outer seed gives the item's own scope, and the
        // item's ID is the empty string hashed in that scope.
        const bool menuTitle =
            ImHashStr(label.c_str(), 0, item.outerSeed) == item.seed && ImHashStr("", 0, item.seed) == item.id;
        if (labelled || menuTitle)
            visit(item);
    }
}
} // namespace

std::vector<ImRect> ImGuiHeadless::FindItems(const std::string& windowName, const std::string& label,
                                             bool inChildWindows) const
{
    std::vector<ImRect> found;
    // Rectangles come in the order the items were recorded, which is the drawing order.
    forEachMatch(windowName, label, inChildWindows, [&](const RecordedItem& item) { found.push_back(item.rect); });
    return found;
}

std::optional<bool> ImGuiHeadless::ItemEnabled(const std::string& windowName, const std::string& label) const
{
    std::optional<bool> enabled;
    // Child windows are always searched; the first match decides, and later items with the same
    // label are ignored.
    forEachMatch(windowName, label, true, [&](const RecordedItem& item) {
        if (!enabled)
            enabled = !item.disabled;
    });
    return enabled;
}

bool ImGuiHeadless::ClickItem(const std::string& windowName, const std::string& label,
                              const std::function<void()>& body)
{
    // The position comes from the last frame drawn before this call, with child windows included
    // by FindItem's default.
    const auto rect = FindItem(windowName, label);
    if (!rect)
        return false;
    const ImVec2 centre = rect->GetCenter();
    Click(centre.x, centre.y, body);
    return true;
}

void ImGuiHeadless::MenuHost(const char* menu, const std::function<void()>& items)
{
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 100.0f));
    // A fixed position and size keep item rectangles the same in every test. The MenuBar flag is
    // what lets BeginMenuBar return true.
    ImGui::Begin("Host", nullptr, ImGuiWindowFlags_MenuBar);
    if (ImGui::BeginMenuBar()) {
        if (ImGui::BeginMenu(menu)) {
            items();
            // EndMenu is called only when BeginMenu returned true.
            ImGui::EndMenu();
        }
        ImGui::EndMenuBar();
    }
    ImGui::End();
}

std::string ImGuiHeadless::MenuWindowName(int depth)
{
    char name[20];
    // The depth is formatted with two digits, so depth 1 gives "##Menu_01".
    ImFormatString(name, sizeof name, "##Menu_%02d", depth);
    return name;
}

bool ImGuiHeadless::TypeIntoItem(const std::string& windowName, const std::string& label, const char* text,
                                 const std::function<void()>& body)
{
    // Ctrl is held through every frame of the click, so the press frame sees a Ctrl+click.
    Key(GLFW_KEY_LEFT_CONTROL, true);
    const bool found = ClickItem(windowName, label, body);
    Key(GLFW_KEY_LEFT_CONTROL, false);
    // Ctrl has already been released even when the item was not found.
    if (!found)
        return false;
    TypeText(text);
    Frame(body);
    PressKey(GLFW_KEY_ENTER, body);
    return true;
}

ImGuiWindow* ImGuiHeadless::FindWindow(const std::string& name) const
{
    // The window lookup reads the current context, so this one is made current first.
    context.MakeCurrent();
    return ImGui::FindWindowByName(name.c_str());
}

std::vector<std::string> ImGuiHeadless::LeftToRight(const std::string& windowName,
                                                    std::vector<std::string> labels) const
{
    // Labels that were not drawn are dropped first, so the sort can dereference FindItem's result
    // without an empty optional.
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [&](const std::string& label) { return !FindItem(windowName, label); }),
                 labels.end());
    // Sorted by each item's left edge; std::sort is not stable, so labels with equal left edges
    // keep no set order.
    std::sort(labels.begin(), labels.end(), [&](const std::string& a, const std::string& b) {
        return FindItem(windowName, a)->Min.x < FindItem(windowName, b)->Min.x;
    });
    return labels;
}
