/*
 * UiDamage turns each frame's ImGui draw data into the pixel rectangles that must be drawn again,
 * and these tests check what it returns. It should return the whole display on a first frame,
 * after Forget, or after a new size or scale. It should return nothing for an unchanged frame, and
 * otherwise rectangles about windows that changed, moved or closed, or that show pictures when
 * textures changed. A headless ImGui draws a Screen whose fields the tests change between frames.
 * One UiDamage in the fixture sees every frame, so each result is measured against the frame
 * before. Further tests cover Merged's joining rules and SnapClipRects' scissor pixels.
 */
#include "render/UiDamage.h"

#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using Corvantis::Graphics::PixelRect;
using Corvantis::Graphics::UiDamage;

namespace {

// Two distinct texture ids that are only compared, never bound: Font is handed to Update as the
// font texture, Picture is the image the Still window shows, so a texture change can tell pictures
// from text.
const ImTextureID Font = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1));
const ImTextureID Picture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(7));

// Three windows apart from each other; one shows a picture, one a counter.
struct Screen {
    // Each field is one thing a test changes between frames: the Counter window's text, the Moving
    // window's x, and whether the Moving window is drawn at all.
    std::string counter = "0";
    float movingX = 420.0f;
    bool third = true;

    // Every window is 150 x 120 at a fixed place: Still spans 10..160 by 10..130, Counter 10..160
    // by 200..320, Moving 420..570 by 10..130 (at x 460, 460..610), so no change in one can touch
    // another.
    void Draw() const
    {
        window("Still", {10.0f, 10.0f}, [] {
            ImGui::TextUnformatted("unchanged");
            ImGui::Image(Picture, ImVec2(32.0f, 32.0f));
        });
        window("Counter", {10.0f, 200.0f}, [this] { ImGui::TextUnformatted(counter.c_str()); });
        if (third)
            window("Moving", {movingX, 10.0f}, [] { ImGui::TextUnformatted("moving"); });
    }

    // Position and size are set anew every frame, so only the body can change what a window draws.
    template <typename Body>
    static void window(const char* name, ImVec2 at, Body body)
    {
        ImGui::SetNextWindowPos(at);
        ImGui::SetNextWindowSize(ImVec2(150.0f, 120.0f));
        ImGui::Begin(name);
        body();
        ImGui::End();
    }
};

// A window's rectangle, with `edge` pixels more on every side (its border's
// smoothed edge reaches a little out).
PixelRect rectOf(ImGuiHeadless& gui, const char* name, int edge = 3)
{
    const ImGuiWindow* window = gui.FindWindow(name);
    // The casts truncate; for a window at (10, 10) of 150 x 120, the default edge gives {7, 7,
    // 163, 133}.
    return {static_cast<int>(window->Pos.x) - edge, static_cast<int>(window->Pos.y) - edge,
            static_cast<int>(window->Pos.x + window->Size.x) + edge,
            static_cast<int>(window->Pos.y + window->Size.y) + edge};
}

using Rects = std::vector<PixelRect>;

// Unites each rectangle in turn into a default PixelRect; an empty list gives that default.
PixelRect around(const Rects& rects)
{
    PixelRect all;
    for (const PixelRect& rect : rects)
        all = all.United(rect);
    return all;
}

// True when some rectangle shares at least one pixel with other, as measured by Intersected.
bool overlaps(const Rects& rects, const PixelRect& other)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const PixelRect& rect) { return !rect.Intersected(other).Empty(); });
}

// All rectangles lie within outer exactly when uniting their bounds with outer leaves outer
// unchanged.
bool inside(const Rects& rects, const PixelRect& outer) { return around(rects).United(outer) == outer; }

// Rectangles are half-open, x0 and y0 inside and x1 and y1 outside, as the lambda below tests; an
// empty inner passes at once.
bool covers(const Rects& rects, const PixelRect& inner)
{
    // Every pixel of inner lies in some rectangle (checked on a grid of 2 pixels).
    for (int y = inner.y0; y < inner.y1; y += 2)
        for (int x = inner.x0; x < inner.x1; x += 2)
            if (std::none_of(rects.begin(), rects.end(),
                             [&](const PixelRect& r) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }))
                return false;
    return true;
}

// One headless 640 x 360 ImGui and one UiDamage live for a whole test, so damage accumulates frame
// by frame.
class UiDamageTest : public testing::Test {
protected:
    // Draws the screen in one ImGui frame and hands that frame's draw data to Update, together
    // with the font texture id.
    Rects frame(const Screen& screen, bool texturesChanged = false)
    {
        gui.Frame([&] { screen.Draw(); });
        return damage.Update(*ImGui::GetDrawData(), texturesChanged, Font);
    }

    // Draws the screen until its windows have settled, the last frame compared.
    void settle(const Screen& screen)
    {
        for (int i = 0; i < 3; ++i)
            frame(screen);
    }

    ImGuiHeadless gui{640.0f, 360.0f};
    UiDamage damage;
    // The display in pixels at a framebuffer scale of 1.
    const PixelRect whole{0, 0, 640, 360};
};

TEST_F(UiDamageTest, TheFirstFrameIsDrawnWholeAndAnUnchangedOneNotAtAll)
{
    Screen screen;
    // Nothing was drawn before, so the first frame is the whole display; after settling, repeated
    // identical frames give no rectangles.
    EXPECT_EQ(frame(screen), Rects{whole});
    settle(screen);
    EXPECT_TRUE(frame(screen).empty());
    EXPECT_TRUE(frame(screen).empty());
}

TEST_F(UiDamageTest, OnlyWhereAWindowChangedIsDrawnAgain)
{
    Screen screen;
    settle(screen);
    const PixelRect still = rectOf(gui, "Still");
    const PixelRect counter = rectOf(gui, "Counter");
    // Taken without the extra edge, because covers must find every one of its own pixels in the
    // damage.
    const PixelRect moving = rectOf(gui, "Moving", 0);

    // Only Counter's text changes, so the damage must stay within Counter grown by 3 pixels and
    // miss Still; the next identical frame has nothing left to draw.
    screen.counter = "1";
    const Rects counted = frame(screen);
    EXPECT_FALSE(counted.empty());
    EXPECT_TRUE(inside(counted, counter));
    EXPECT_FALSE(overlaps(counted, still));
    EXPECT_TRUE(frame(screen).empty());

    // Where it was and where it is.
    screen.movingX = 460.0f;
    const Rects moved = frame(screen);
    // A move damages both the place left (420..570) and the place taken (460..610).
    EXPECT_TRUE(covers(moved, moving));
    EXPECT_TRUE(covers(moved, rectOf(gui, "Moving", 0)));
    EXPECT_FALSE(overlaps(moved, still));
    EXPECT_FALSE(overlaps(moved, counter));

    // A window that is gone leaves its place to be drawn again.
    const PixelRect last = rectOf(gui, "Moving", 0);
    screen.third = false;
    const Rects closed = frame(screen);
    // Closing the window must still cover where it stood at x 460.
    EXPECT_TRUE(covers(closed, last));
    EXPECT_FALSE(overlaps(closed, counter));

    // Two changes far apart are drawn apart, not as one rectangle around both.
    screen.third = true;
    // Reopening Moving is damage of its own; this frame takes it up so the next one sees only the
    // two new changes.
    frame(screen);
    screen.counter = "2";
    screen.movingX = 470.0f;
    const Rects apart = frame(screen);
    // Counter (10..160, 200..320) and Moving (470..620, 10..130) neither overlap nor touch, so
    // Merged keeps them as two rectangles.
    EXPECT_EQ(apart.size(), 2u);
    EXPECT_FALSE(overlaps(apart, still));
}

TEST_F(UiDamageTest, ChangedTexturesRedrawWhatShowsPicturesButNotText)
{
    Screen screen;
    settle(screen);
    // With texturesChanged set, only draws using a texture other than Font are redrawn, which here
    // is the picture in Still; passing false again gives nothing.
    const Rects pictures = frame(screen, true);
    EXPECT_FALSE(pictures.empty());
    EXPECT_TRUE(inside(pictures, rectOf(gui, "Still")));
    EXPECT_TRUE(frame(screen, false).empty());
}

TEST_F(UiDamageTest, ANewSizeOriginOrAForgottenImageIsDrawnWhole)
{
    Screen screen;
    settle(screen);
    // After Forget the previous frame is unknown, so the next one is drawn whole.
    damage.Forget();
    EXPECT_EQ(frame(screen), Rects{whole});

    // A new display size counts as nothing seen before: the whole 600 x 300 once, then nothing.
    ImGui::GetIO().DisplaySize = ImVec2(600.0f, 300.0f);
    EXPECT_EQ(frame(screen), (Rects{{0, 0, 600, 300}}));
    EXPECT_TRUE(frame(screen).empty());

    // A minimised window: nothing to draw, and everything once it is back.
    ImGui::GetIO().DisplaySize = ImVec2(0.0f, 0.0f);
    // A zero display gives no rectangles at all rather than an empty one, and the size it comes
    // back to is drawn whole.
    EXPECT_TRUE(frame(screen).empty());
    ImGui::GetIO().DisplaySize = ImVec2(600.0f, 300.0f);
    EXPECT_EQ(frame(screen), (Rects{{0, 0, 600, 300}}));

    // Scaled frames map clip rectangles to pixels with rounding: always whole.
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1.5f, 1.5f);
    // At a scale of 1.5, 600 x 300 becomes 900 x 450 pixels.
    EXPECT_EQ(frame(screen), (Rects{{0, 0, 900, 450}}));
    EXPECT_EQ(frame(screen), (Rects{{0, 0, 900, 450}}));
}

TEST(UiDamageRegions, OverlappingOrTouchingRectanglesMergeAndAtMostFourStay)
{
    struct Case {
        const char* name;
        Rects given;
        Rects merged;
    };
    // In "too many" the gaps are 90, 90, 90 and 2, so the pair at 300 and 312 joins into {300, 0,
    // 322, 10}. In "a merge that meets a third" the third rectangle overlaps both others, so all
    // three end as {0, 0, 30, 10}.
    const Case cases[] = {
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"touching", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        {"empty ones dropped", {{0, 0, 0, 10}, {5, 5, 6, 6}}, {{5, 5, 6, 6}}},
        {"a merge that meets a third", {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 5}}, {{0, 0, 30, 10}}},
        // Five apart: the two nearest go together.
        {"too many",
         {{0, 0, 10, 10}, {100, 0, 110, 10}, {200, 0, 210, 10}, {300, 0, 310, 10}, {312, 0, 322, 10}},
         {{0, 0, 10, 10}, {100, 0, 110, 10}, {200, 0, 210, 10}, {300, 0, 322, 10}}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(UiDamage::Merged(row.given), row.merged) << row.name;
}

// The renderer truncates a clip rectangle's corner and its size apart; a snapped
// rectangle must scissor to exactly the pixels the original did, and narrowing it
// to a region keeps exactly the pixels of both.
TEST(UiDamageScissor, SnappedClipRectanglesScissorTheSamePixelsWithinTheRegion)
{
    ImGuiHeadless gui(200.0f, 100.0f);
    const ImVec4 clips[] = {{10.5f, 20.25f, 60.75f, 50.5f},
                            {-3.5f, -2.25f, 40.2f, 30.9f},
                            {150.6f, 70.3f, 230.0f, 130.8f},
                            {0.0f, 0.0f, 200.0f, 100.0f}};
    const PixelRect regions[] = {{0, 0, 200, 100}, {30, 25, 80, 60}, {160, 80, 170, 90}};
    for (const ImVec4& clip : clips) {
        for (const PixelRect& region : regions) {
            ImDrawList list(ImGui::GetDrawListSharedData());
            // Readies the list as ImGui does at the start of a frame, so the pushed clip rectangle
            // and the filled rectangle record into its first command.
            list._ResetForNewFrame();
            list.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w));
            list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(200.0f, 100.0f), IM_COL32_WHITE);
            ImDrawList* lists[] = {&list};
            ImDrawData data;
            data.Valid = true;
            data.CmdLists = lists;
            data.CmdListsCount = 1;
            data.DisplayPos = ImVec2(0.0f, 0.0f);
            data.DisplaySize = ImVec2(200.0f, 100.0f);
            data.FramebufferScale = ImVec2(1.0f, 1.0f);

            // The scissor the unsnapped clip rectangle gives, measured before SnapClipRects
            // changes the command in place.
            const PixelRect original = UiDamage::ScissorOf(data, list.CmdBuffer[0].ClipRect);
            UiDamage::SnapClipRects(data, region);
            // Clamped to the 200 x 100 display as well, because the second and third clips reach
            // outside it.
            const PixelRect expected = original.Intersected(PixelRect{0, 0, 200, 100}).Intersected(region);
            const ImVec4 snapped = list.CmdBuffer[0].ClipRect;
            if (expected.Empty()) {
                // When nothing should remain, the snapped clip must have no positive area; empty
                // or inverted both pass.
                EXPECT_FALSE(snapped.z > snapped.x && snapped.w > snapped.y);
                continue;
            }
            EXPECT_EQ(UiDamage::ScissorOf(data, snapped), expected)
                << "clip " << clip.x << "," << clip.y << "," << clip.z << "," << clip.w << " region " << region.x0
                << "," << region.y0;
        }
    }
}

} // namespace
