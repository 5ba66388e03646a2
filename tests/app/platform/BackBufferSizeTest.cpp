#include "app/platform/BackBufferSize.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <optional>

using Corvantis::Platform::BackBufferSize;
using Size = BackBufferSize::Size;
using Rect = BackBufferSize::Rect;

namespace {

// A frame drawn after a swap: the window's size when it began, the size it was
// laid out at, the size once it was drawn, whether a resize was reported meanwhile,
// and whether the back buffer's size is then known (to be the layout's).
struct ConfirmCase : NamedCase {
    Size atStart;
    Size layout;
    Size afterDrawing;
    bool resized;
    bool known;
};

const ConfirmCase ConfirmCases[] = {
    {"OneSizeThroughout", {1400, 900}, {1400, 900}, {1400, 900}, false, true},
    {"ResizedBeforeTheLayout", {1920, 1080}, {1400, 900}, {1400, 900}, false, false},
    {"ResizedWhileDrawing", {1400, 900}, {1400, 900}, {1200, 800}, false, false},
    {"ResizedAndBackWhileDrawing", {1400, 900}, {1400, 900}, {1400, 900}, true, false},
    {"LaidOutAtAnotherSize", {1400, 900}, {1399, 900}, {1400, 900}, false, false},
};

class BackBufferSizeConfirm : public testing::TestWithParam<ConfirmCase> {};

} // namespace

TEST_P(BackBufferSizeConfirm, TheSizeIsKnownOnlyWhenTheWindowKeptOneSizeForTheWholeFrame)
{
    const ConfirmCase& frame = GetParam();
    BackBufferSize backBuffer;
    ASSERT_TRUE(backBuffer.Unknown()) << "before any frame";
    ASSERT_FALSE(backBuffer.Fits(frame.layout));
    backBuffer.Confirm(frame.atStart, frame.layout, frame.afterDrawing, frame.resized);
    EXPECT_EQ(!backBuffer.Unknown(), frame.known);
    EXPECT_EQ(backBuffer.Fits(frame.layout), frame.known);
    // A swap: the next frame gives the back buffer its size anew.
    backBuffer.Swapped();
    EXPECT_TRUE(backBuffer.Unknown());
    EXPECT_FALSE(backBuffer.Fits(frame.layout));
}

INSTANTIATE_TEST_SUITE_P(BackBufferSize, BackBufferSizeConfirm, testing::ValuesIn(ConfirmCases),
                         [](const testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

// Once known, only frames laid out at that size fit; regions are clipped to what
// both the frame and the back buffer hold, and nothing is left of one outside.
TEST(BackBufferSize, RegionsArePresentedOnlyInsideBothTheFrameAndTheBackBuffer)
{
    BackBufferSize backBuffer;
    EXPECT_EQ(backBuffer.Clip({0, 0, 10, 10}, {1400, 900}), std::nullopt) << "size not known";
    backBuffer.Confirm({1400, 900}, {1400, 900}, {1400, 900}, false);
    EXPECT_TRUE(backBuffer.Fits({1400, 900}));
    EXPECT_FALSE(backBuffer.Fits({1200, 800}));
    EXPECT_FALSE(backBuffer.Fits({1400, 901}));

    const Size frame{1400, 900};
    EXPECT_EQ(backBuffer.Clip({10, 20, 30, 40}, frame), (Rect{10, 20, 30, 40}));
    EXPECT_EQ(backBuffer.Clip({1390, 880, 30, 40}, frame), (Rect{1390, 880, 10, 20}));
    EXPECT_EQ(backBuffer.Clip({-5, -6, 10, 10}, frame), (Rect{0, 0, 5, 4}));
    EXPECT_EQ(backBuffer.Clip({1400, 10, 10, 10}, frame), std::nullopt);
    EXPECT_EQ(backBuffer.Clip({10, 10, 0, 10}, frame), std::nullopt);
    // A frame smaller than the back buffer: the frame's own edge holds.
    EXPECT_EQ(backBuffer.Clip({1100, 700, 200, 200}, {1200, 800}), (Rect{1100, 700, 100, 100}));
}
