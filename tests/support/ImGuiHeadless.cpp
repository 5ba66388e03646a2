#include "support/ImGuiHeadless.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <vector>

namespace {
// Every item the GUI library adds in a frame, recorded through the linker's
// --wrap of ImGui::ItemAdd (see tests/CMakeLists.txt).
struct RecordedItem {
    ImGuiID id;
    ImGuiID seed;
    ImRect rect;
    std::string window;
};
std::vector<RecordedItem>& recordedItems()
{
    static std::vector<RecordedItem> items;
    return items;
}
} // namespace

extern "C" bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags);
extern "C" bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* navBb,
                                                         ImGuiItemFlags flags)
{
    ImGuiWindow* window = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindowRead() : nullptr;
    if (window != nullptr && id != 0)
        recordedItems().push_back({id, window->IDStack.back(), bb, window->Name});
    return __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, navBb, flags);
}

ImGuiHeadless::ImGuiHeadless(float width, float height) : context(width, height) {}

void ImGuiHeadless::Frame(const std::function<void()>& body)
{
    context.MakeCurrent();
    recordedItems().clear();
    ImGui::NewFrame();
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
        const int before = list->VtxBuffer.Size;
        body();
        vertices.assign(list->VtxBuffer.begin() + before, list->VtxBuffer.end());
        ImGui::End();
    });
    return vertices;
}

void ImGuiHeadless::MoveMouse(float x, float y) { ImGui::GetIO().MousePos = ImVec2(x, y); }

void ImGuiHeadless::MouseButton(int button, bool down) { ImGui::GetIO().MouseDown[button] = down; }

void ImGuiHeadless::Click(float x, float y, const std::function<void()>& body, int button)
{
    MoveMouse(x, y);
    Frame(body);
    MouseButton(button, true);
    Frame(body);
    MouseButton(button, false);
    Frame(body);
}

void ImGuiHeadless::Drag(ImVec2 from, ImVec2 to, const std::function<void()>& body, int steps, int button)
{
    MoveMouse(from.x, from.y);
    Frame(body);
    MouseButton(button, true);
    Frame(body);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveMouse(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        Frame(body);
    }
    MouseButton(button, false);
    Frame(body);
}

void ImGuiHeadless::Scroll(float amount, const std::function<void()>& body)
{
    ImGui::GetIO().MouseWheel = amount;
    Frame(body);
}

void ImGuiHeadless::Key(int glfwKey, bool down)
{
    ImGuiIO& io = ImGui::GetIO();
    if (glfwKey >= 0 && glfwKey < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
        io.KeysDown[glfwKey] = down;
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
    Key(GLFW_KEY_LEFT_CONTROL, true);
    PressKey(GLFW_KEY_A, body);
    Key(GLFW_KEY_LEFT_CONTROL, false);
    TypeText(utf8);
    Frame(body);
    PressKey(GLFW_KEY_ENTER, body);
    Frame(body);
}

std::optional<ImRect> ImGuiHeadless::FindItem(const std::string& windowName, const std::string& label,
                                              bool inChildWindows) const
{
    const std::vector<ImRect> found = FindItems(windowName, label, inChildWindows);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<ImRect> ImGuiHeadless::FindItems(const std::string& windowName, const std::string& label,
                                             bool inChildWindows) const
{
    std::vector<ImRect> found;
    for (const auto& item : recordedItems()) {
        const bool inChild = inChildWindows && item.window.rfind(windowName + "/", 0) == 0;
        if (item.window != windowName && !inChild)
            continue;
        if (ImHashStr(label.c_str(), 0, item.seed) == item.id)
            found.push_back(item.rect);
    }
    return found;
}

bool ImGuiHeadless::ClickItem(const std::string& windowName, const std::string& label,
                              const std::function<void()>& body)
{
    const auto rect = FindItem(windowName, label);
    if (!rect)
        return false;
    const ImVec2 centre = rect->GetCenter();
    Click(centre.x, centre.y, body);
    return true;
}

bool ImGuiHeadless::TypeIntoItem(const std::string& windowName, const std::string& label, const char* text,
                                 const std::function<void()>& body)
{
    Key(GLFW_KEY_LEFT_CONTROL, true);
    const bool found = ClickItem(windowName, label, body);
    Key(GLFW_KEY_LEFT_CONTROL, false);
    if (!found)
        return false;
    TypeText(text);
    Frame(body);
    PressKey(GLFW_KEY_ENTER, body);
    return true;
}

ImGuiWindow* ImGuiHeadless::FindWindow(const std::string& name) const
{
    context.MakeCurrent();
    return ImGui::FindWindowByName(name.c_str());
}

std::vector<std::string> ImGuiHeadless::LeftToRight(const std::string& windowName,
                                                    std::vector<std::string> labels) const
{
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [&](const std::string& label) { return !FindItem(windowName, label); }),
                 labels.end());
    std::sort(labels.begin(), labels.end(), [&](const std::string& a, const std::string& b) {
        return FindItem(windowName, a)->Min.x < FindItem(windowName, b)->Min.x;
    });
    return labels;
}
