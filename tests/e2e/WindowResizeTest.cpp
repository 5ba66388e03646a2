#include "support/NamedCase.h"
#include "support/PrivateDisplay.h"
#include "support/SampleInDefaultLayout.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::array<std::uint8_t, 3>>;

struct Size {
    int width = 0;
    int height = 0;
};

std::ostream& operator<<(std::ostream& out, const Size& size) { return out << size.width << " x " << size.height; }

// A rectangle of a window's pixels: x0 <= x < x1, y0 <= y < y1.
struct Area {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// What two editors of the same size showing the same scene may show differently,
// in the default layout: the status strip at the right of the menu bar, which the
// frame rate's text (different in every process) moves, and the lines of the log
// docked at the bottom, which carry each editor's own times and project folder.
std::vector<Area> variableAreas(const Size& size)
{
    constexpr int MenuBarRows = 24;
    // Below the menu bar, the logs take the lowest 30% of the dock space right of
    // the hierarchy's sixth; their lines lie between the tab strip and the Options
    // button.
    constexpr int LogTabStripRows = 26;
    constexpr int OptionsButtonRows = 32;
    const int logsTop = MenuBarRows + (size.height - MenuBarRows) * 7 / 10;
    return {{size.width / 2, 0, size.width, MenuBarRows},
            {size.width * 16 / 100, logsTop + LogTabStripRows, size.width, size.height - OptionsButtonRows}};
}

// Where two pictures of a window differ outside its variable areas.
struct Difference {
    long pixels = 0;
    Area bounds{-1, -1, -1, -1};
};

std::ostream& operator<<(std::ostream& out, const Difference& difference)
{
    const Area& at = difference.bounds;
    return out << difference.pixels << " pixels differ, within columns " << at.x0 << " to " << at.x1 << " and rows "
               << at.y0 << " to " << at.y1;
}

Difference differenceOf(const Pixels& shown, const Pixels& expected, const Size& size)
{
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    if (shown.size() != count || expected.size() != count)
        return {static_cast<long>(count), {0, 0, size.width, size.height}};
    const std::vector<Area> variable = variableAreas(size);
    Difference difference;
    Area& at = difference.bounds;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const std::size_t index =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x);
            if (shown[index] == expected[index])
                continue;
            bool allowed = false;
            for (const Area& area : variable)
                allowed = allowed || area.Holds(x, y);
            if (allowed)
                continue;
            at = difference.pixels++ == 0 ? Area{x, y, x, y} : Area{std::min(at.x0, x), at.y0, std::max(at.x1, x), y};
        }
    }
    return difference;
}

// The editor on a copy of the sample of its own, its window opened at a given
// size on a given display.
class SampleEditor {
public:
    SampleEditor(const PrivateDisplay& display, const Size& size)
        : sample(display, home.Path(), size.width, size.height)
    {
    }

    // Starts it and waits until its layout shows; false, with the reason added to
    // the test, when it never did.
    bool Started() { return sample.Start(); }

    // What the window shows, as the screen shows it, when it has that size.
    Pixels Shown(const Size& size) const
    {
        return sample.display.Capture(sample.window->x, sample.window->y, size.width, size.height);
    }

    // Resized through the X server, as a window manager resizes it: to each size
    // in turn, the given time apart (as a window manager sends the sizes of a
    // drag), without waiting for the editor in between.
    bool Resize(const std::vector<Size>& sizes, double secondsApart) const
    {
        std::vector<std::string> steps;
        for (const Size& size : sizes) {
            if (!steps.empty())
                steps.insert(steps.end(), {"sleep", std::to_string(secondsApart)});
            steps.insert(steps.end(),
                         {"windowsize", std::to_string(sample.window->id), std::to_string(size.width),
                          std::to_string(size.height)});
        }
        return PrivateDisplay::Xdotool(steps);
    }

    bool Running() { return sample.editor->Running(); }

    std::optional<int> Stop() { return sample.editor->Terminate(); }
    std::string Output() const { return sample.editor->Output(); }
    // Complete once it stopped: what the X server refused is logged by then.
    std::string XErrors() const { return sample.editor->XErrors(); }

private:
    TempDir home;
    SampleInDefaultLayout sample;
};

// Sizes the window is given one after the other, the given time apart.
struct Resizes {
    std::vector<Size> sizes;
    double secondsApart = 0.0;

    const Size& Last() const { return sizes.back(); }
};

// The size the window opens at, and the resizes it is given after that; the
// editor is compared with one started at the size each ends at.
struct ResizeCase : NamedCase {
    Size opened;
    std::vector<Resizes> resizes;
};

// A drag of the window's corner from a size, in steps of 20 by 9 pixels that a
// window manager sends 30 ms apart, growing and then shrinking back.
Resizes dragFrom(const Size& from, int steps)
{
    Resizes drag{{}, 0.03};
    for (int step = 1; step <= steps; ++step)
        drag.sizes.push_back({from.width + 20 * step, from.height + 9 * step});
    for (int step = steps - 1; step >= 0; --step)
        drag.sizes.push_back({from.width + 20 * step, from.height + 9 * step});
    return drag;
}

// The editor resized on one X server; each editor it is compared with, started
// at the size it was resized to, on another.
class EndToEndResize : public testing::TestWithParam<ResizeCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(references.Ok());
        ASSERT_TRUE(display.Ok());
    }

    // Made first: the display made last is this process's DISPLAY, where xdotool acts.
    PrivateDisplay references;
    PrivateDisplay display;
};

} // namespace

// Where the interface is drawn and presented in parts (software OpenGL), a window
// resized is drawn whole at its new size once the resizes stop: it shows what an
// editor started at that size shows, also after resizes that came faster than the
// editor drew its frames. First at the size it opened at: two editors of one size
// show the same, and the sample is drawn before the resize. Neither asks the X
// server for what it refuses (a copy of a region the back buffer does not hold,
// say): the editor carries on after such an error, so only its log tells.
TEST_P(EndToEndResize, TheWindowShowsWhatAnEditorStartedAtItsNewSizeShows)
{
    const ResizeCase& resizeCase = GetParam();
    SampleEditor resized(display, resizeCase.opened);
    ASSERT_TRUE(resized.Started());
    std::vector<Resizes> steps{{{resizeCase.opened}, 0.0}};
    steps.insert(steps.end(), resizeCase.resizes.begin(), resizeCase.resizes.end());
    for (std::size_t step = 0; step < steps.size(); ++step) {
        const Size& size = steps[step].Last();
        if (step > 0) {
            ASSERT_TRUE(resized.Resize(steps[step].sizes, steps[step].secondsApart)) << "to " << size;
        }
        SampleEditor reference(references, size);
        ASSERT_TRUE(reference.Started());
        Difference difference;
        const bool same = WaitUntil(
            [&] {
                difference = differenceOf(resized.Shown(size), reference.Shown(size), size);
                return difference.pixels == 0 || !resized.Running();
            },
            std::chrono::seconds(40), std::chrono::milliseconds(250));
        const std::string referenceOutput = reference.Output();
        EXPECT_EQ(reference.Stop(), 0) << referenceOutput;
        EXPECT_EQ(reference.XErrors(), "") << "the editor started at " << size;
        ASSERT_TRUE(resized.Running()) << "the editor ended at step " << step << ":\n" << resized.Output();
        ASSERT_TRUE(same && difference.pixels == 0)
            << "at " << size << " (step " << step << "): " << difference << "\nThe resized editor:\n"
            << resized.Output() << "The editor started at that size:\n"
            << referenceOutput;
    }
    EXPECT_EQ(resized.Stop(), 0) << resized.Output();
    EXPECT_EQ(resized.XErrors(), "") << "the resized editor";
}

INSTANTIATE_TEST_SUITE_P(
    Sample, EndToEndResize,
    testing::Values(ResizeCase{"ShrunkAndGrownBack", {1920, 1080}, {{{{1400, 900}}}, {{{1920, 1080}}}}},
                    ResizeCase{"GrownAndShrunkBack", {1400, 900}, {{{{1920, 1080}}}, {{{1400, 900}}}}},
                    ResizeCase{"ShrunkTwiceInQuickSuccession", {1920, 1080}, {{{{1400, 900}, {1200, 800}}, 0.2}}},
                    ResizeCase{"DraggedLargerAndBack", {1400, 900}, {dragFrom({1400, 900}, 20)}}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });
