/*
 * Exercises the native message box on a private X display. Each test runs in a fresh process. A
 * BoxAnswerer acts on the box window from outside by pressing a key, clicking or requesting a
 * close, while ShowMessageBox waits for the answer. The cases check the answer for each button
 * set, that an owned box is transient for the owner, and that the caller's GL and ImGui contexts
 * and GLFW callbacks are back in place afterwards. Without any display, the box writes to standard
 * error and returns the default answer.
 */
#include "app/platform/NativeWindow.h"
#include "support/BoxAnswerer.h"
#include "support/FreshProcess.h"
#include "support/GlContext.h"
#include "support/PrivateDisplay.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <optional>
#include <string>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

using Corvantis::Platform::MessageBoxButtons;
using Corvantis::Platform::MessageBoxIcon;
using Corvantis::Platform::MessageBoxResult;
using Corvantis::Platform::NativeMessageBox;

namespace {
// Shows a question box with a fixed message. The caption is what the answerer is given to pick out
// the window.
MessageBoxResult ask(const std::string& caption, MessageBoxButtons buttons, const NativeWindow* owner = nullptr)
{
    return NativeWindow::ShowMessageBox(owner, "Would you like to enable safe mode?", caption, MessageBoxIcon::Question,
                                        buttons);
}

// Shows a box and answers it from outside; nothing when the answering action failed.
std::optional<MessageBoxResult> answered(const PrivateDisplay& display, const std::string& caption,
                                         MessageBoxButtons buttons, BoxAnswerer::Action action,
                                         const NativeWindow* owner = nullptr)
{
    // The answerer is set up before the box is shown, because ask returns only once the box has
    // been answered.
    BoxAnswerer answerer(display, caption, std::move(action));
    const MessageBoxResult result = ask(caption, buttons, owner);
    // Returning nothing separates a failed answering action from a wrong answer.
    if (!answerer.Succeeded())
        return std::nullopt;
    return result;
}

// ownerKeys and editorMonitors do nothing. Only their addresses matter: the test reads them back
// after the box to prove the callbacks were kept.
void ownerKeys(GLFWwindow*, int, int, int, int) {}
void editorMonitors(GLFWmonitor*, int) {}
} // namespace

TEST(NativeMessageBox, EnterGivesTheDefaultAnswerAndEscapeTheCautiousOne)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        struct Case {
            MessageBoxButtons buttons;
            const char* key;
            MessageBoxResult expected;
        };
        // Return and KP_Enter pick the default answer, Ok or Yes. Escape picks Cancel or No. An
        // Ok-only box gives Ok for Escape too.
        const Case cases[] = {
            {MessageBoxButtons::OkCancel, "Return", MessageBoxResult::Ok},
            {MessageBoxButtons::OkCancel, "Escape", MessageBoxResult::Cancel},
            {MessageBoxButtons::YesNo, "KP_Enter", MessageBoxResult::Yes},
            {MessageBoxButtons::YesNo, "Escape", MessageBoxResult::No},
            {MessageBoxButtons::Ok, "Escape", MessageBoxResult::Ok},
        };
        int number = 0;
        for (const Case& c : cases) {
            // Numbered captions keep each box distinct from the ones before it.
            const std::string caption = "Key case " + std::to_string(++number);
            EXPECT_EQ(answered(display, caption, c.buttons, BoxAnswerer::PressKey(c.key)), c.expected) << caption;
        }
    });
}

TEST(NativeMessageBox, ButtonsAnswerWhenClicked)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        // Buttons sit right-aligned in the bottom strip: 88 x 26, 8 apart, 16 from the edge.
        struct Case {
            int fromRight;
            MessageBoxResult expected;
        };
        // Traced from the layout above: No is the rightmost button, centred at 16 + 44 = 60 from
        // the right edge. Yes is one button and one gap further, at 16 + 88 + 8 + 44 = 156.
        const Case cases[] = {{16 + 44, MessageBoxResult::No}, {16 + 88 + 8 + 44, MessageBoxResult::Yes}};
        int number = 0;
        for (const Case& c : cases) {
            const std::string caption = "Click case " + std::to_string(++number);
            EXPECT_EQ(answered(display, caption, MessageBoxButtons::YesNo,
                               BoxAnswerer::ClickFromBottomRight(c.fromRight, 24)),
                      c.expected)
                << caption;
        }
    });
}

TEST(NativeMessageBox, ClosingTheWindowGivesTheCautiousAnswer)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        struct Case {
            MessageBoxButtons buttons;
            MessageBoxResult expected;
        };
        // A close gives Cancel or No. An Ok-only box still gives Ok.
        const Case cases[] = {{MessageBoxButtons::OkCancel, MessageBoxResult::Cancel},
                              {MessageBoxButtons::YesNo, MessageBoxResult::No},
                              {MessageBoxButtons::Ok, MessageBoxResult::Ok}};
        // Asks the display to close the box window and reports success to the answerer.
        const BoxAnswerer::Action close = [&display](const PrivateDisplay::WindowInfo& window) {
            display.RequestClose(window.id);
            return true;
        };
        int number = 0;
        for (const Case& c : cases) {
            const std::string caption = "Close case " + std::to_string(++number);
            EXPECT_EQ(answered(display, caption, c.buttons, close), c.expected) << caption;
        }
    });
}

TEST(NativeMessageBox, LeavesTheCallersContextsAndCallbacksInPlace)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        // The GlContext window stands in for the editor, with its GL context current.
        GlContext editor;
        ASSERT_TRUE(editor.Ok()) << editor.Error();
        ImGuiContext* editorGui = ImGui::CreateContext();
        glfwSetMonitorCallback(editorMonitors);
        glfwSetKeyCallback(editor.Window(), ownerKeys);
        NativeWindow owner(editor.Window());

        unsigned long transientFor = 0;
        const auto result = answered(
            display, "Owned box", MessageBoxButtons::YesNo,
            [&](const PrivateDisplay::WindowInfo& window) {
                // Records the box's transient-for window, then answers with Return.
                transientFor = display.TransientFor(window.id);
                return BoxAnswerer::PressKey("Return")(window);
            },
            &owner);

        EXPECT_EQ(result, MessageBoxResult::Yes);
        // The box must name the editor's X11 window as its owner.
        EXPECT_EQ(transientFor, glfwGetX11Window(editor.Window()));
        EXPECT_EQ(ImGui::GetCurrentContext(), editorGui);
        EXPECT_EQ(glfwGetCurrentContext(), editor.Window());
        // Setting a GLFW callback returns the one it replaces, so passing nullptr reveals what was
        // still installed.
        EXPECT_EQ(glfwSetMonitorCallback(nullptr), &editorMonitors);
        EXPECT_EQ(glfwSetKeyCallback(editor.Window(), nullptr), &ownerKeys);
        ImGui::DestroyContext(editorGui);
    });
}

TEST(NativeMessageBox, WithoutDisplayWritesToStandardErrorAndGivesTheDefaultAnswer)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        // Both variables are unset, so neither an X11 nor a Wayland display can be reached.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        struct Case {
            MessageBoxButtons buttons;
            MessageBoxResult expected;
        };
        // With no display, each button set gives its default answer: Ok, then Ok for OkCancel,
        // then Yes for YesNo.
        const Case cases[] = {{MessageBoxButtons::Ok, MessageBoxResult::Ok},
                              {MessageBoxButtons::OkCancel, MessageBoxResult::Ok},
                              {MessageBoxButtons::YesNo, MessageBoxResult::Yes}};
        for (const Case& c : cases) {
            testing::internal::CaptureStderr();
            const MessageBoxResult result =
                NativeWindow::ShowMessageBox(nullptr, "Failed to load settings. See log for details.",
                                             "Corvantis Engine", MessageBoxIcon::Error, c.buttons);
            const std::string written = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, c.expected);
            // The written line is the caption, then ": ", then the message.
            EXPECT_NE(written.find("Corvantis Engine: Failed to load settings. See log for details."),
                      std::string::npos)
                << written;
        }
    });
}
