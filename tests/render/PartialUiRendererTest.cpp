/*
 * Checks a renderer that redraws only the changed parts of a Dear ImGui frame against the stock
 * OpenGL3 backend drawing the same frame whole. Each test owns a GL context, a headless ImGui
 * context, two offscreen targets and one PartialUiRenderer. frame() builds an ImGui frame from a
 * Screen. It clears one target and draws the frame whole there, then hands the same draw data to
 * the renderer on the other target, which the test never clears, and compares every byte.
 * LastRedrawn tells which regions the renderer drew, and an empty list means it drew nothing.
 */
#include "render/PartialUiRenderer.h"

#include "app/ResourceChanges.h"
#include "support/GlContext.h"
#include "support/HeadlessContext.h"

#include <backends/imgui_impl_opengl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Corvantis::Graphics::PartialUiRenderer;
using Corvantis::Graphics::PixelRect;

namespace {

// One size serves the GL context, the ImGui display, both targets and the full-frame rectangle
// expected in the last test.
constexpr int Width = 320;
constexpr int Height = 200;
// Passed both to the whole draw's glClear and to the renderer, so the untouched background must
// match too.
const std::array<float, 4> Clear{0.1f, 0.2f, 0.3f, 1.0f};

// What a frame of the test's GUI shows; each case changes one thing of it.
struct Screen {
    std::string counter = "0";
    // Fractional on purpose, so the window's edges fall between pixels.
    ImVec2 movingAt{150.5f, 30.25f};
    bool overlapping = true;
    bool raiseStill = false;
    // Applied to the list every frame while it is not negative, so 0 pins the list to the top
    // until a case changes it.
    float scroll = 0.0f;
};

// A single-sample colour target the size of the window.
class Target {
public:
    // Leaves the new framebuffer bound; callers rebind the target they want before drawing.
    Target()
    {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    ~Target()
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
    }
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }
    // Binds first so the read comes from this target and not whichever was bound last.
    std::vector<std::uint8_t> Pixels() const
    {
        Bind();
        return GlContext::ReadPixels(0, 0, Width, Height);
    }

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

// setUp fails the test early when no GL context could be made, before the backend or the texture
// are touched.
class PartialUiRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        ImGui::GetIO().DisplaySize = ImVec2(Width, Height);
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 430"));
        // 2 × 2 RGBA is 16 bytes, every channel 200, giving an opaque grey picture for the Still
        // window.
        picture = GlContext::MakeTexture(2, 2, std::vector<std::uint8_t>(16, 200));
    }
    void TearDown() override
    {
        glDeleteTextures(1, &picture);
        ImGui_ImplOpenGL3_Shutdown();
    }

    void draw(const Screen& screen)
    {
        window("Still", {8.0f, 8.0f}, {140.0f, 110.0f}, [&] {
            ImGui::TextUnformatted("unchanged");
            // The GL texture name is passed as ImTextureID through uintptr_t, as the OpenGL3
            // backend expects.
            ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)), ImVec2(40.0f, 24.0f));
        });
        window("Counter", {8.0f, 130.0f}, {120.0f, 60.0f}, [&] { ImGui::TextUnformatted(screen.counter.c_str()); });
        window("Moving", screen.movingAt, {130.0f, 90.0f}, [&] {
            ImGui::BeginChild("lines", ImVec2(0.0f, 0.0f), true);
            for (int line = 0; line < 12; ++line)
                ImGui::Text("line %d", line);
            // Set inside the child, so it scrolls the list of twelve lines and not the Moving
            // window itself.
            if (screen.scroll >= 0.0f)
                ImGui::SetScrollY(screen.scroll);
            ImGui::EndChild();
        });
        if (screen.overlapping)
            window("Overlapping", {110.25f, 70.75f}, {120.0f, 80.0f}, [] { ImGui::TextUnformatted("over"); });
        // Requested after every window is drawn, so Still is raised only when ImGui next orders
        // its windows.
        if (screen.raiseStill)
            ImGui::SetWindowFocus("Still");
    }

    template <typename Body>
    static void window(const char* name, ImVec2 at, ImVec2 size, Body body)
    {
        ImGui::SetNextWindowPos(at);
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(name);
        body();
        ImGui::End();
    }

    // One frame, drawn whole into one target and in part into another that keeps
    // its pixels; returns the regions drawn, after checking both images are the same.
    std::vector<PixelRect> frame(const Screen& screen, const std::string& name)
    {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        draw(screen);
        ImGui::Render();
        ImDrawData& data = *ImGui::GetDrawData();

        // The reference path: clear, then let the stock backend draw everything.
        whole.Bind();
        glViewport(0, 0, Width, Height);
        glClearColor(Clear[0], Clear[1], Clear[2], Clear[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(&data);

        // The renderer draws onto whatever the previous frame left in this target, so any region
        // it wrongly skips keeps stale pixels and shows up in the byte comparison.
        inParts.Bind();
        partial.Render(data, Clear);
        const auto expected = whole.Pixels();
        const auto actual = inParts.Pixels();
        // Counts differing bytes rather than stopping at the first, so the failure message shows
        // how far apart the images are.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            differing += expected[i] != actual[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << name;
        return partial.LastRedrawn();
    }

    // Three frames, so changes that ImGui shows one frame late have settled and the renderer's
    // record matches the screen.
    std::vector<PixelRect> settle(const Screen& screen, const std::string& name)
    {
        std::vector<PixelRect> last;
        for (int i = 0; i < 3; ++i)
            last = frame(screen, name);
        return last;
    }

    // Members are built in declaration order, so the GL context exists before the targets create
    // objects and outlives them when they are destroyed.
    GlContext gl{Width, Height};
    HeadlessContext gui{Width, Height};
    Target whole;
    Target inParts;
    PartialUiRenderer partial;
    GLuint picture = 0;
};

// Every frame of a run of changes drawn in part is exactly the frame drawn whole,
// and an unchanged frame draws nothing.
TEST_F(PartialUiRendererTest, EveryChangedFrameEqualsTheFrameDrawnWholeAndAnUnchangedOneIsNotDrawn)
{
    struct Change {
        const char* name;
        std::function<void(Screen&)> apply;
    };
    // Changes apply cumulatively, in order, to the same Screen.
    const std::vector<Change> changes = {
        {"a number in one window changes", [](Screen& s) { s.counter = "12345"; }},
        {"a window moves by half a pixel", [](Screen& s) { s.movingAt.x += 0.5f; }},
        {"a window moves under another",
         [](Screen& s) {
             // Puts Moving at 60.75 to 190.75 across, under Overlapping, which starts at 110.25.
             s.movingAt = {60.75f, 40.5f};
         }},
        {"a list scrolls", [](Screen& s) { s.scroll = 37.0f; }},
        {"a window is raised over the others", [](Screen& s) { s.raiseStill = true; }},
        {"a window closes", [](Screen& s) { s.overlapping = false; }},
        {"a window opens again",
         [](Screen& s) {
             s.overlapping = true;
             // Also lowers Still again, so the reopened Overlapping window draws on top as at the
             // start.
             s.raiseStill = false;
         }},
    };
    Screen screen;
    settle(screen, "first frames");
    EXPECT_TRUE(frame(screen, "unchanged").empty());
    for (const Change& change : changes) {
        change.apply(screen);
        // Scrolling and raising show from the frame after they were asked for.
        bool redrawn = false;
        for (int i = 0; i < 3; ++i)
            redrawn = !frame(screen, change.name).empty() || redrawn;
        EXPECT_TRUE(redrawn) << change.name;
        // The change must be fully drawn by then, so one more identical frame redraws nothing.
        EXPECT_TRUE(frame(screen, change.name).empty()) << change.name;
    }
}

TEST_F(PartialUiRendererTest, AChangeToOneWindowRedrawsLessThanTheWholeFrame)
{
    Screen screen;
    settle(screen, "first frames");
    // "0" becomes "1": the same length, so only the counter window's text changes.
    screen.counter = "1";
    const std::vector<PixelRect> redrawn = frame(screen, "counter");
    ASSERT_EQ(redrawn.size(), 1u);
    // The redrawn area must be under 320 × 200 / 4 = 16000 pixels.
    EXPECT_LT((redrawn[0].x1 - redrawn[0].x0) * (redrawn[0].y1 - redrawn[0].y0), Width * Height / 4);
}

// Pixels uploaded into a texture a window shows reach the screen once noted as a
// change of GL objects, as every upload in the editor is.
TEST_F(PartialUiRendererTest, APictureUploadedAgainIsShownOnceNoted)
{
    Screen screen;
    settle(screen, "first frames");
    // 2 × 2 opaque red pixels replacing the grey picture.
    const std::vector<std::uint8_t> red{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
    Corvantis::Graphics::ResourceChanges::Note();
    EXPECT_FALSE(frame(screen, "picture uploaded").empty());
    // The note is used up by the frame that saw it.
    EXPECT_TRUE(frame(screen, "after the upload").empty());
}

TEST_F(PartialUiRendererTest, ANewBackgroundColourIsDrawnWhole)
{
    Screen screen;
    settle(screen, "first frames");
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    draw(screen);
    ImGui::Render();
    inParts.Bind();
    // Green differs from the Clear colour every earlier frame used, which must force a full
    // redraw.
    partial.Render(*ImGui::GetDrawData(), {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(partial.LastRedrawn(), (std::vector<PixelRect>{{0, 0, Width, Height}}));
    // x = 319 lies right of every window (the rightmost edge is 280.5), so this pixel shows the
    // background.
    EXPECT_EQ(GlContext::ReadPixel(Width - 1, Height - 1), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
}

} // namespace
