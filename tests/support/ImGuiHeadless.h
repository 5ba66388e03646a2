#pragma once

#include "support/HeadlessContext.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A headless GUI context (see HeadlessContext) with simulated mouse and keys
// through the io fields (key codes are GLFW's), frames run on demand, and the
// items of the last frame found by their labels.
class ImGuiHeadless {
public:
    explicit ImGuiHeadless(float width = 1280.0f, float height = 800.0f);
    ImGuiHeadless(const ImGuiHeadless&) = delete;
    ImGuiHeadless& operator=(const ImGuiHeadless&) = delete;

    ImGuiContext* Context() const { return context.Get(); }

    // One whole frame: NewFrame, body, Render.
    void Frame(const std::function<void()>& body);
    // Several frames with the same body (windows settle their sizes in the first two).
    void Frames(int count, const std::function<void()>& body);

    void MoveMouse(float x, float y);
    void MouseButton(int button, bool down);
    // Moves to (x, y), presses and releases over frames of body.
    void Click(float x, float y, const std::function<void()>& body, int button = 0);
    // Two clicks at (x, y) quickly enough to count as a double click.
    void DoubleClick(float x, float y, const std::function<void()>& body);
    // Frames until an earlier click no longer pairs with the next one: a click
    // soon after a double click starts no new double click.
    void WaitOutDoubleClick(const std::function<void()>& body);
    // Presses at from, moves to to over steps frames, releases.
    void Drag(ImVec2 from, ImVec2 to, const std::function<void()>& body, int steps = 6, int button = 0);
    // Turns the mouse wheel by amount (positive: away from the user) in one frame of body.
    void Scroll(float amount, const std::function<void()>& body);

    // Runs one frame in which body draws into the window "Scene" (at the origin,
    // 800 x 600) with the style's alpha set, and returns the vertices it added to
    // that window's draw list: what an overlay drew, and in which colours.
    std::vector<ImDrawVert> OverlayVertices(float alpha, const std::function<void()>& body);

    void Key(int glfwKey, bool down);
    // Presses and releases a key over two frames of body.
    void PressKey(int glfwKey, const std::function<void()>& body);
    void TypeText(const char* utf8);
    // In the text field that has the keyboard: selects everything, types the
    // text in its place and presses Enter, over frames of body.
    void ReplaceText(const char* utf8, const std::function<void()>& body);

    // The rectangle of an item whose label (as given to the widget, "##" parts
    // included) was drawn in the last frame inside the named window (or, unless
    // told otherwise, one of its child windows); searched by ID under every ID
    // scope the window used. Items the library draws without a label of their own
    // under an ID scope named by the label (menus and menu items) are found too.
    std::optional<ImRect> FindItem(const std::string& windowName, const std::string& label,
                                   bool inChildWindows = true) const;
    // Every such item, in the order drawn (rows of a list that repeat a label
    // under their own ID scopes).
    std::vector<ImRect> FindItems(const std::string& windowName, const std::string& label,
                                  bool inChildWindows = true) const;
    // Whether that item took input when drawn (not inside a disabled block);
    // nothing when it was not drawn.
    std::optional<bool> ItemEnabled(const std::string& windowName, const std::string& label) const;
    // Clicks the centre of that item; false when it was not drawn.
    bool ClickItem(const std::string& windowName, const std::string& label, const std::function<void()>& body);
    // Draws the window "Host" at the top left, whose menu bar holds one menu with
    // the items: menus drawn apart from the main menu bar, to be clicked.
    static void MenuHost(const char* menu, const std::function<void()>& items);
    // The name of the popup window of the menu opened at that depth (0 for a
    // menu of a menu bar, 1 for a menu inside it, ...). Menu titles and items
    // are found by their labels like any item.
    static std::string MenuWindowName(int depth = 0);

    // Ctrl+clicks a numeric field (drag or slider) so that it takes typed text,
    // types the text and presses Enter; false when the item was not drawn.
    bool TypeIntoItem(const std::string& windowName, const std::string& label, const char* text,
                      const std::function<void()>& body);

    ImGuiWindow* FindWindow(const std::string& name) const;

    // Those of the labels drawn in the window in the last frame, left to right
    // (the order of a row of buttons).
    std::vector<std::string> LeftToRight(const std::string& windowName, std::vector<std::string> labels) const;

private:
    HeadlessContext context;
};
