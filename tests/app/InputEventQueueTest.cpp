#include "app/InputEventQueue.h"

#include "app/FrameScheduler.h"
#include "app/Input.h"
#include "support/GlContext.h"
#include "support/NamedCase.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <imgui.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

using Corvantis::InputEventQueue;

namespace {

// A window with the main window's chain of input callbacks: Input, then the GUI
// backend passing every event on to it, then the queue in front of both. Events
// are made as the windowing library's polling makes them, through the callbacks
// installed on the window; a frame is what the editor's frame does with them.
class InputEventQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        Input::ResetForTesting();
        Input::Get().AttachWindow(gl.Window());
        context = ImGui::CreateContext();
        ImGui::GetIO().Fonts->Build();
        ASSERT_TRUE(ImGui_ImplGlfw_InitForOpenGL(gl.Window(), true));
        queue.Attach(gl.Window());
    }
    void TearDown() override
    {
        queue.Detach();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext(context);
        Input::ResetForTesting();
    }

    void key(int code, int action) const
    {
        const GLFWkeyfun installed = glfwSetKeyCallback(gl.Window(), nullptr);
        glfwSetKeyCallback(gl.Window(), installed);
        installed(gl.Window(), code, 0, action, 0);
    }
    void tap(int code) const
    {
        key(code, GLFW_PRESS);
        key(code, GLFW_RELEASE);
    }
    void button(int action) const
    {
        const GLFWmousebuttonfun installed = glfwSetMouseButtonCallback(gl.Window(), nullptr);
        glfwSetMouseButtonCallback(gl.Window(), installed);
        installed(gl.Window(), GLFW_MOUSE_BUTTON_LEFT, action, 0);
    }
    void pointer(double x, double y) const
    {
        const GLFWcursorposfun installed = glfwSetCursorPosCallback(gl.Window(), nullptr);
        glfwSetCursorPosCallback(gl.Window(), installed);
        installed(gl.Window(), x, y);
    }
    // The pointer entered the window: the backend then reads its position.
    void enter() const
    {
        const GLFWcursorenterfun installed = glfwSetCursorEnterCallback(gl.Window(), nullptr);
        glfwSetCursorEnterCallback(gl.Window(), installed);
        installed(gl.Window(), GLFW_TRUE);
    }
    void character(unsigned int codepoint) const
    {
        const GLFWcharfun installed = glfwSetCharCallback(gl.Window(), nullptr);
        glfwSetCharCallback(gl.Window(), installed);
        installed(gl.Window(), codepoint);
    }

    // One frame of the editor, started `seconds` after the last one on the
    // windowing library's clock (a slow frame when long): the events of the frame
    // handed over, the GUI's new frame, `look`, and the input updated for the next
    // frame.
    void frame(const std::function<void()>& look = {}, double seconds = 1.0 / 60.0)
    {
        now += seconds;
        glfwSetTime(now);
        Corvantis::FrameScheduler::Get().BeginFrame(now);
        queue.Deliver(now);
        ImGui_ImplGlfw_NewFrame();
        queue.AlignGui(ImGui::GetIO());
        ImGui::NewFrame();
        if (look)
            look();
        ImGui::EndFrame();
        Input::Get().Update();
    }
    // The keys of `codes` that the GUI and Input see down in this frame; a key down
    // for one and not the other is reported as "mismatch".
    static std::set<std::string> keysDown(const std::vector<int>& codes)
    {
        std::set<std::string> down;
        for (int code : codes) {
            const bool gui = ImGui::IsKeyDown(code);
            if (gui != Input::Get().IsKeyDown(code))
                down.insert("mismatch");
            else if (gui)
                down.insert(code == GLFW_KEY_A ? "a" : code == GLFW_KEY_B ? "b" : std::to_string(code));
        }
        return down;
    }
    std::set<std::string> keysDownInNextFrame(const std::vector<int>& codes)
    {
        std::set<std::string> down;
        frame([&] { down = keysDown(codes); });
        return down;
    }
    // What the next frame sees, as "down 10,20 a \"xy\"": the left button and the
    // pointer, the keys A and B down, and the text typed. While events are held
    // back, and in a frame where the button changed, the GUI must see the button and
    // the pointer as Input does, or "mismatch" is added. (Otherwise the GUI reads
    // the display's pointer, which these events made up here never moved.)
    std::string seenInNextFrame()
    {
        std::string seen;
        frame([&] {
            const Input& input = Input::Get();
            const ImGuiIO& io = ImGui::GetIO();
            const bool down = input.IsMouseButtonDown(GLFW_MOUSE_BUTTON_LEFT);
            seen = (down ? "down " : "up ") + std::to_string(static_cast<int>(input.GetMouseX())) + "," +
                std::to_string(static_cast<int>(input.GetMouseY()));
            for (const std::string& key : keysDown({GLFW_KEY_A, GLFW_KEY_B}))
                seen += " " + key;
            if (!io.InputQueueCharacters.empty())
                seen += " \"" + std::string(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end()) + "\"";
            const bool changed = input.IsMouseButtonPressed(GLFW_MOUSE_BUTTON_LEFT) ||
                input.IsMouseButtonReleased(GLFW_MOUSE_BUTTON_LEFT);
            if ((queue.Holding() || changed) &&
                (io.MouseDown[0] != down || io.MousePos.x != input.GetMouseX() || io.MousePos.y != input.GetMouseY()))
                seen += " mismatch";
        });
        return seen;
    }

    GlContext gl;
    ImGuiContext* context = nullptr;
    InputEventQueue& queue = InputEventQueue::Get();
    double now = glfwGetTime();
};

struct KeySequence : NamedCase {
    // The events between two frames: a key code pressed, its negative released,
    // 0 a repeat of the key before.
    std::vector<int> events;
    // What each following frame sees down.
    std::vector<std::set<std::string>> frames;
};

class InputEventQueueSequences : public InputEventQueueTest, public testing::WithParamInterface<KeySequence> {};

const KeySequence Sequences[] = {
    {{"ATapIsDownForOneFrame"}, {GLFW_KEY_A, -GLFW_KEY_A}, {{"a"}, {}}},
    {{"TwoKeysTappedTogetherAreDownInTheSameFrame"},
     {GLFW_KEY_A, GLFW_KEY_B, -GLFW_KEY_A, -GLFW_KEY_B},
     {{"a", "b"}, {}}},
    {{"EachOfTwoTapsOfOneKeyIsSeen"}, {GLFW_KEY_A, -GLFW_KEY_A, GLFW_KEY_A, -GLFW_KEY_A}, {{"a"}, {}, {"a"}, {}}},
    {{"AnotherKeyWaitsBehindTheSecondTap"},
     {GLFW_KEY_A, -GLFW_KEY_A, GLFW_KEY_B, GLFW_KEY_A, -GLFW_KEY_B},
     {{"a"}, {"b"}, {"a"}, {"a"}}},
    {{"ARepeatChangesNothing"}, {GLFW_KEY_A, 0, 0, -GLFW_KEY_A}, {{"a"}, {}}},
};

// An event of the windowing library's polling, for the table of pointer sequences.
struct Step {
    enum class Kind { Move, Press, Release, KeyDown, KeyUp, Text } kind;
    // The pointer's place of a move; the key of KeyDown and KeyUp in `x`; the
    // character typed in `x`.
    int x = 0;
    int y = 0;
};
Step Move(int x, int y) { return {Step::Kind::Move, x, y}; }
Step KeyDown(int key) { return {Step::Kind::KeyDown, key}; }
Step KeyUp(int key) { return {Step::Kind::KeyUp, key}; }
Step Text(char character) { return {Step::Kind::Text, character}; }
const Step Press{Step::Kind::Press};
const Step Release{Step::Kind::Release};

struct PointerSequence : NamedCase {
    // Events a frame has taken in before the ones under test.
    std::vector<Step> before;
    // The events between two frames.
    std::vector<Step> events;
    // What each following frame sees (see seenInNextFrame).
    std::vector<std::string> frames;
};

class InputEventQueuePointerSequences : public InputEventQueueTest,
                                        public testing::WithParamInterface<PointerSequence> {
protected:
    void take(const std::vector<Step>& steps) const
    {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::Move: pointer(step.x, step.y); break;
            case Step::Kind::Press: button(GLFW_PRESS); break;
            case Step::Kind::Release: button(GLFW_RELEASE); break;
            case Step::Kind::KeyDown: key(step.x, GLFW_PRESS); break;
            case Step::Kind::KeyUp: key(step.x, GLFW_RELEASE); break;
            case Step::Kind::Text: character(static_cast<unsigned int>(step.x)); break;
            }
        }
    }
};

const PointerSequence PointerSequences[] = {
    {{"APressIsSeenWhereItWasMadeAndTheMovesAfterItAFrameLater"},
     {},
     {Move(10, 10), Press, Move(110, 10), Move(210, 10)},
     {"down 10,10", "down 210,10"}},
    {{"MovesBeforeAReleaseAreSeenWithTheButtonStillDown"},
     {Move(10, 10), Press},
     {Move(110, 10), Move(210, 10), Release},
     {"down 210,10", "up 210,10"}},
    {{"AQuickDragIsSeenPressedWhereItStartedThenMovedThenReleased"},
     {},
     {Move(10, 10), Press, Move(110, 10), Move(210, 10), Release},
     {"down 10,10", "down 210,10", "up 210,10"}},
    {{"AReleaseIsSeenWhereItWasMade"}, {Move(10, 10), Press}, {Release, Move(60, 10)}, {"up 10,10", "up 60,10"}},
    {{"APressWithNothingAfterItIsSeenWhereThePointerLastMoved"}, {Move(10, 10)}, {Press}, {"down 10,10"}},
    {{"KeysAndTextAroundADragKeepTheirOrder"},
     {},
     {KeyDown(GLFW_KEY_A), Text('a'), Move(10, 10), Press, KeyUp(GLFW_KEY_A), Move(110, 10), Text('b'), Release},
     {"down 10,10 a \"a\"", "down 110,10 \"b\"", "up 110,10"}},
    {{"MovesWithoutAButtonChangeNeverWait"},
     {},
     {Move(10, 10), Text('h'), KeyDown(GLFW_KEY_B), Move(20, 10), Text('i'), KeyUp(GLFW_KEY_B)},
     {"up 20,10 b \"hi\"", "up 20,10"}},
};

} // namespace

// Before the queue, a key pressed and let go between two frames was never seen
// down by the GUI: F2 tapped while a slow frame was drawn did nothing.
TEST_P(InputEventQueueSequences, EveryPressIsSeenDownInAFrameOfItsOwn)
{
    const KeySequence& sequence = GetParam();
    int last = 0;
    for (int event : sequence.events) {
        if (event == 0) {
            key(last, GLFW_REPEAT);
            continue;
        }
        last = std::abs(event);
        key(last, event > 0 ? GLFW_PRESS : GLFW_RELEASE);
    }
    for (std::size_t i = 0; i < sequence.frames.size(); ++i)
        EXPECT_EQ(keysDownInNextFrame({GLFW_KEY_A, GLFW_KEY_B}), sequence.frames[i]) << "frame " << i;
    EXPECT_FALSE(queue.Holding());
}

INSTANTIATE_TEST_SUITE_P(InputEventQueue, InputEventQueueSequences, testing::ValuesIn(Sequences),
                         [](const auto& info) { return std::string(info.param.name); });

// The GUI reads the button and the pointer once a frame. A press delivered with
// the moves after it was seen where the pointer had got to, so a gizmo handle
// pressed and dragged quickly in a slow frame was missed; and a release delivered
// with the moves before it ended a drag without its last stretch.
TEST_P(InputEventQueuePointerSequences, EveryButtonChangeIsSeenWhereThePointerWasWhenItWasMade)
{
    const PointerSequence& sequence = GetParam();
    enter();
    take(sequence.before);
    frame();
    take(sequence.events);
    for (std::size_t i = 0; i < sequence.frames.size(); ++i)
        EXPECT_EQ(seenInNextFrame(), sequence.frames[i]) << "frame " << i;
    EXPECT_FALSE(queue.Holding());
}

INSTANTIATE_TEST_SUITE_P(InputEventQueue, InputEventQueuePointerSequences, testing::ValuesIn(PointerSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputEventQueueTest, ATapReachesTheGuiAsAPressAndThenAsARelease)
{
    tap(GLFW_KEY_F2);
    bool pressed = false;
    frame([&] { pressed = ImGui::IsKeyPressed(GLFW_KEY_F2, false); });
    EXPECT_TRUE(pressed);
    // The release is held back for the next frame.
    EXPECT_TRUE(queue.Holding());
    bool released = false;
    frame([&] { released = ImGui::IsKeyReleased(GLFW_KEY_F2); });
    EXPECT_TRUE(released);
    EXPECT_FALSE(queue.Holding());
}

// Two clicks that came while one slow frame was drawn: each reaches the GUI as a
// press of its own, where the pointer was when it was made, and close enough in
// the GUI's time to be a double-click however long the frames took. The move after
// the last release comes in a frame of its own.
TEST_F(InputEventQueueTest, ADoubleClickBetweenSlowFramesStaysADoubleClickWhereItWasMade)
{
    enter();
    frame();
    pointer(40.0, 30.0);
    button(GLFW_PRESS);
    button(GLFW_RELEASE);
    button(GLFW_PRESS);
    button(GLFW_RELEASE);
    pointer(50.0, 60.0);

    std::vector<std::string> seen;
    const auto look = [&] {
        const ImGuiIO& io = ImGui::GetIO();
        std::string what = io.MouseDown[0] ? "down" : "up";
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
            what += " double";
        if (io.MouseDown[0])
            what += " at " + std::to_string(static_cast<int>(io.MousePos.x)) + "," +
                std::to_string(static_cast<int>(io.MousePos.y));
        seen.push_back(what);
    };
    constexpr double SlowFrame = 0.5;
    for (int i = 0; i < 5; ++i)
        frame(look, SlowFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"down at 40,30", "up", "down double at 40,30", "up", "up"}));
    EXPECT_FALSE(queue.Holding());
}

TEST_F(InputEventQueueTest, DetachHandsOverWhatIsHeldAndGivesTheCallbacksBack)
{
    const GLFWkeyfun backendKey = [&] {
        queue.Detach();
        const GLFWkeyfun installed = glfwSetKeyCallback(gl.Window(), nullptr);
        glfwSetKeyCallback(gl.Window(), installed);
        queue.Attach(gl.Window());
        return installed;
    }();
    ASSERT_NE(backendKey, &InputEventQueue::KeyCallback);

    key(GLFW_KEY_W, GLFW_PRESS);
    EXPECT_FALSE(Input::Get().IsKeyDown(GLFW_KEY_W)) << "an event reached Input before a frame took it";
    frame();
    EXPECT_TRUE(Input::Get().IsKeyDown(GLFW_KEY_W));
    tap(GLFW_KEY_Q);
    key(GLFW_KEY_W, GLFW_RELEASE);
    queue.Detach();
    EXPECT_FALSE(queue.Holding());
    EXPECT_FALSE(Input::Get().IsKeyDown(GLFW_KEY_W));
    EXPECT_FALSE(Input::Get().IsKeyDown(GLFW_KEY_Q));
    EXPECT_EQ(glfwSetKeyCallback(gl.Window(), nullptr), backendKey);
    glfwSetKeyCallback(gl.Window(), backendKey);
    queue.Attach(gl.Window());
}
