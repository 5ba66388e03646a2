/*
 * Checks the per-frame input state that Input keeps and the bindings that InputBindings fires from
 * it. Events go in through Input's static window callbacks, called directly with a null window,
 * and each Dispatch closes a frame: it fires the bound callbacks and moves the state on. Input is
 * a single shared instance, so each test's presses carry over into the next frame and into later
 * tests. The last test attaches Input to a real window and checks that the GUI backend, installed
 * after it, passes events through and restores Input's callbacks when it shuts down.
 */
#include "app/Input.h"
#include "app/InputBindings.h"
#include "support/GlContext.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <imgui.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void key(int code, int action) { Input::KeyCallback(nullptr, code, 0, action, 0); }
void button(int code, int action) { Input::MouseButtonCallback(nullptr, code, action, 0); }

class InputBindingsTest : public testing::Test {
protected:
    // `name` is captured by value, so the callback stays valid after the argument's string is
    // gone.
    InputBindings::Callback record(const std::string& name)
    {
        return [this, name] { calls.push_back(name); };
    }
    // One frame: the events polled, then the dispatch; the calls it made.
    std::vector<std::string> Frame(const std::function<void()>& events = {})
    {
        calls.clear();
        if (events)
            events();
        // Dispatch both fires the bindings for the events just given and ends the frame, which is
        // why queries made after it see the state move on.
        bindings.Dispatch();
        return calls;
    }

    Input& input = Input::Get();
    // The bindings read the same shared Input that the callbacks write to.
    InputBindings bindings{&input};
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(InputBindingsTest, HeldKeyAndButtonFireInTriggerAndMapOrder)
{
    bindings.BindKey(GLFW_KEY_W, Down, record("W down"));
    bindings.BindKey(GLFW_KEY_W, Release, record("W release"));
    bindings.BindKey(GLFW_KEY_W, Press, record("W held"));
    bindings.BindKey(GLFW_KEY_A, Down, record("A down"));
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_LEFT, Press, record("left press"));
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_LEFT, Down, record("left down"));
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_LEFT, Release, record("left release"));
    // 7 is not a trigger the bindings know, so this binding never fires, even when the right
    // button is pressed below.
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_RIGHT, 7, record("unknown trigger"));

    // In the frame of a press, Down fires for W, while a mouse button fires both Press and Down.
    EXPECT_EQ(Frame([] {
                  key(GLFW_KEY_W, GLFW_PRESS);
                  button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
                  button(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
              }),
              (Calls{"W down", "left press", "left down"}));
    // From the second frame W is held, so its Press binding fires too. The calls come in key-code
    // order (A before W), Press before Down for one key, and mouse buttons after all keys.
    EXPECT_EQ(Frame([] { key(GLFW_KEY_A, GLFW_PRESS); }), (Calls{"A down", "W held", "W down", "left down"}));
    // A repeat changes nothing: the frame is the same as the one before.
    EXPECT_EQ(Frame([] { key(GLFW_KEY_W, GLFW_REPEAT); }), (Calls{"A down", "W held", "W down", "left down"}));
    EXPECT_EQ(Frame([] {
                  key(GLFW_KEY_W, GLFW_RELEASE);
                  button(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
              }),
              (Calls{"A down", "W release", "left release"}));
    // A's release has no binding, and nothing else is down, so no call is made.
    EXPECT_EQ(Frame([] { key(GLFW_KEY_A, GLFW_RELEASE); }), Calls{});

    // Between two dispatches every query answers the same; after one, held equals down.
    key(GLFW_KEY_S, GLFW_PRESS);
    // A press counts as down at once, but as held only after a Dispatch.
    EXPECT_TRUE(input.IsKeyDown(GLFW_KEY_S));
    EXPECT_FALSE(input.IsKeyHeld(GLFW_KEY_S));
    Frame();
    EXPECT_TRUE(input.IsKeyHeld(GLFW_KEY_S));
    EXPECT_FALSE(input.IsKeyReleased(GLFW_KEY_S));
}

// A press and its release in the same frame fire no Press, Down or Release, neither then nor in
// the next frame.
TEST_F(InputBindingsTest, PressAndReleaseWithinOneFrameLeaveNoTrace)
{
    bindings.BindKey(GLFW_KEY_Q, Press, record("held"));
    bindings.BindKey(GLFW_KEY_Q, Release, record("released"));
    bindings.BindKey(GLFW_KEY_Q, Down, record("down"));
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_MIDDLE, Press, record("pressed"));
    EXPECT_EQ(Frame([] {
                  key(GLFW_KEY_Q, GLFW_PRESS);
                  key(GLFW_KEY_Q, GLFW_RELEASE);
                  button(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS);
                  button(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_RELEASE);
              }),
              Calls{});
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(InputBindingsTest, RebindingAPairReplacesAndUnbindingRemoves)
{
    bindings.BindKey(GLFW_KEY_E, Down, record("first"));
    bindings.BindKey(GLFW_KEY_E, Down, record("second"));
    // An empty callback is refused and returns false, both for keys and for mouse buttons.
    EXPECT_FALSE(bindings.BindKey(GLFW_KEY_E, Down, InputBindings::Callback{}));
    EXPECT_FALSE(bindings.BindMouseButton(0, Down, InputBindings::Callback{}));
    EXPECT_EQ(Frame([] { key(GLFW_KEY_E, GLFW_PRESS); }), Calls{"second"});
    bindings.UnbindKey(GLFW_KEY_E, Down);
    // Unbinding a pair that was never bound does nothing.
    bindings.UnbindKey(GLFW_KEY_E, Release); // never bound
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(InputBindingsTest, ScrollReachesTheCallbackOnceAsASum)
{
    std::vector<std::pair<double, double>> scrolls;
    bindings.SetScrollCallback([&scrolls](double x, double y) { scrolls.emplace_back(x, y); });
    Frame([] {
        Input::ScrollCallback(nullptr, 0.0, 1.0);
        Input::ScrollCallback(nullptr, 0.5, 2.0);
    });
    Frame([] {
        Input::ScrollCallback(nullptr, 1.0, -1.0);
        Input::ScrollCallback(nullptr, -1.0, 1.0);
    });
    // The first frame sums to (0 + 0.5, 1 + 2) = (0.5, 3). The second sums to (0, 0) and makes no
    // call, so only one pair is recorded.
    EXPECT_EQ(scrolls, (std::vector<std::pair<double, double>>{{0.5, 3.0}}));

    // With no callback the scroll is dropped, not saved for later.
    bindings.ClearScrollCallback();
    Frame([] { Input::ScrollCallback(nullptr, 0.0, 4.0); });
    bindings.SetScrollCallback([&scrolls](double x, double y) { scrolls.emplace_back(x, y); });
    Frame();
    EXPECT_EQ(scrolls.size(), 1u);
    // The dropped scroll is not kept: after the next Dispatch, the scroll reads zero.
    EXPECT_EQ(input.GetScrollY(), 0.0);
}

TEST_F(InputBindingsTest, CursorMovementIsMeasuredBetweenUpdates)
{
    Frame([] { Input::CursorPosCallback(nullptr, 100.0, 50.0); });
    // The previous position is (0, 0) here, so the first move counts in full.
    EXPECT_EQ(input.GetMouseDeltaX(), 100.0); // the first movement starts at (0, 0)
    EXPECT_EQ(input.GetMouseDeltaY(), 50.0);
    Frame([] {
        Input::CursorPosCallback(nullptr, 90.0, 60.0);
        Input::CursorPosCallback(nullptr, 110.0, 75.0);
    });
    EXPECT_EQ(input.GetMouseX(), 110.0);
    // Only the last position counts: (110, 75) minus (100, 50) gives (10, 25); the stop at (90,
    // 60) adds nothing.
    EXPECT_EQ(input.GetMouseDeltaX(), 10.0);
    EXPECT_EQ(input.GetMouseDeltaY(), 25.0);
    Frame();
    EXPECT_EQ(input.GetMouseDeltaX(), 0.0);
}

TEST_F(InputBindingsTest, CodesOutsideTheTablesAreIgnored)
{
    // Codes below zero or at the table size are dropped by the callbacks, by the binders and by
    // every query.
    key(-1, GLFW_PRESS);
    key(Input::KeyCount, GLFW_PRESS);
    button(-1, GLFW_PRESS);
    button(Input::MouseButtonCount, GLFW_PRESS);
    bindings.BindKey(-1, Down, record("unknown key"));
    bindings.BindMouseButton(Input::MouseButtonCount, Down, record("unknown button"));
    EXPECT_EQ(Frame(), Calls{});
    for (int code : {-1, Input::KeyCount, 100000})
        EXPECT_FALSE(input.IsKeyDown(code) || input.IsKeyHeld(code) || input.IsKeyReleased(code));
    for (int code : {-1, Input::MouseButtonCount})
        EXPECT_FALSE(input.IsMouseButtonDown(code) || input.IsMouseButtonPressed(code));
}

TEST_F(InputBindingsTest, BoundFunctionsMayChangeTheBindingsWhileDispatching)
{
    // B replaces its own binding while it runs, C removes D and adds F, and the
    // mouse binding clears everything.
    bindings.BindKey(GLFW_KEY_B, Down, [this] {
        calls.push_back("B");
        bindings.BindKey(GLFW_KEY_B, Down, record("B again"));
    });
    bindings.BindKey(GLFW_KEY_C, Down, [this] {
        calls.push_back("C");
        bindings.UnbindKey(GLFW_KEY_D, Down);
        bindings.BindKey(GLFW_KEY_F, Down, record("F"));
    });
    bindings.BindKey(GLFW_KEY_D, Down, record("D"));
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_LEFT, Down, [this] {
        calls.push_back("left");
        bindings.Clear();
    });
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_RIGHT, Down, record("right"));
    bindings.SetScrollCallback([this](double, double) {
        calls.push_back("scroll");
        bindings.ClearScrollCallback();
    });

    const auto pressAll = [] {
        for (int code : {GLFW_KEY_B, GLFW_KEY_C, GLFW_KEY_D, GLFW_KEY_F})
            key(code, GLFW_PRESS);
        button(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
        Input::ScrollCallback(nullptr, 0.0, 1.0);
    };
    // C unbinds D before D's turn, so D never fires; F, bound by C during the same pass, fires in
    // that frame because it comes after C; B's replacement waits until the next frame; the scroll
    // callback clears itself.
    EXPECT_EQ(Frame(pressAll), (Calls{"B", "C", "F", "right", "scroll"}));
    // The keys are still down, so "B again", C and F fire. The left button then clears every
    // binding before the right button's turn, and the scroll callback was removed in the frame
    // before.
    EXPECT_EQ(Frame([] {
                  button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
                  Input::ScrollCallback(nullptr, 0.0, 1.0);
              }),
              (Calls{"B again", "C", "F", "left"}));
    // Clear removed every binding, so even the keys still held fire nothing.
    EXPECT_EQ(Frame([] { Input::ScrollCallback(nullptr, 0.0, 1.0); }), Calls{});
}

// The GUI backend, initialised after AttachWindow, passes the window's events on
// to Input, and gives our callbacks back when it shuts down.
TEST(InputWindow, GuiBackendChainsTheCallbacksInstalledBeforeIt)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    Input& input = Input::Get();
    // Installs Input's own callbacks on the window before the GUI backend is set up.
    input.AttachWindow(gl.Window());
    EXPECT_EQ(input.GetWindow(), gl.Window());

    ImGuiContext* context = ImGui::CreateContext();
    ASSERT_TRUE(ImGui_ImplGlfw_InitForOpenGL(gl.Window(), true));
    // Setting a callback returns the one it replaces, so each callback is read here by setting
    // null and then put back.
    const GLFWkeyfun backendKey = glfwSetKeyCallback(gl.Window(), nullptr);
    const GLFWmousebuttonfun backendButton = glfwSetMouseButtonCallback(gl.Window(), nullptr);
    const GLFWscrollfun backendScroll = glfwSetScrollCallback(gl.Window(), nullptr);
    ASSERT_NE(backendKey, &Input::KeyCallback);
    glfwSetKeyCallback(gl.Window(), backendKey);
    glfwSetMouseButtonCallback(gl.Window(), backendButton);
    glfwSetScrollCallback(gl.Window(), backendScroll);

    // Calling the backend's callbacks must reach both the GUI and Input.
    backendKey(gl.Window(), GLFW_KEY_K, 0, GLFW_PRESS, 0);
    backendButton(gl.Window(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    backendScroll(gl.Window(), 0.0, 2.0);
    EXPECT_TRUE(input.IsKeyDown(GLFW_KEY_K));
    EXPECT_TRUE(ImGui::GetIO().KeysDown[GLFW_KEY_K]);
    EXPECT_TRUE(input.IsMouseButtonDown(GLFW_MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(input.GetScrollY(), 2.0);

    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(context);
    // After the backend shuts down, the window's callbacks are Input's again.
    EXPECT_EQ(glfwSetKeyCallback(gl.Window(), nullptr), &Input::KeyCallback);
    EXPECT_EQ(glfwSetCursorPosCallback(gl.Window(), nullptr), &Input::CursorPosCallback);
}
