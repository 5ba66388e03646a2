/*
 * Checks the start-up splash on a private X display: the picture it stretches over its 800 x 500
 * window, the status label it redraws, and how it fares without a picture or without any display.
 * Each window test runs in a fresh process with its own display. Where a picture is wanted, it
 * writes a 2 x 2 test picture into a temporary folder and makes that the working folder. It then
 * reads the window's pixels back through SplashScreen. Status may be set before the window exists,
 * while it is shown and after it is destroyed, and GetStatus returns the last value set.
 */
#include "app/platform/Splash.h"
#include "app/platform/NativeWindow.h"
#include "support/BoxAnswerer.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Yellow{255, 255, 0};
constexpr Rgb ButtonFace{240, 240, 240};

// Start-up reads the picture relative to the working folder.
class WorkingFolder {
public:
    // Saves the current folder before switching, so the destructor can put it back; copying is
    // deleted so only one object restores it.
    explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous;
};

// A 2 x 2 picture: Red, Green on top; Blue, Yellow below.
void writeQuadrantPicture(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    // Three bytes per pixel and four pixels, rows from the top, as stbi_write_bmp takes them.
    const std::uint8_t pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    ASSERT_NE(stbi_write_bmp(file.c_str(), 2, 2, 3, pixels), 0);
}

// The splash's client area as shown on the screen of an 800 x 500 splash.
class SplashScreen {
public:
    SplashScreen(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window)
        : pixels(display.Capture(window.x, window.y, 800, 500))
    {
    }
    // Row-major index: pixel (x, y) is at y * 800 + x, so (200, 125) is entry 100200; at() throws
    // rather than reading past the capture.
    Rgb At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * 800 + x); }

    // Pixels of the status label dark enough to be text.
    int LabelTextPixels() const
    {
        int dark = 0;
        // A pixel counts only when all three channels are below 110, so the light button-face
        // background never counts.
        for (int y = Splash::LabelY; y < Splash::LabelY + Splash::LabelHeight; ++y)
            for (int x = Splash::LabelX; x < Splash::LabelX + Splash::LabelWidth; ++x)
                dark += At(x, y)[0] < 110 && At(x, y)[1] < 110 && At(x, y)[2] < 110 ? 1 : 0;
        return dark;
    }
    std::vector<Rgb> Label() const
    {
        std::vector<Rgb> label;
        for (int y = Splash::LabelY; y < Splash::LabelY + Splash::LabelHeight; ++y)
            for (int x = Splash::LabelX; x < Splash::LabelX + Splash::LabelWidth; ++x)
                label.push_back(At(x, y));
        return label;
    }

private:
    std::vector<Rgb> pixels;
};

void expectColour(const Rgb& actual, const Rgb& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 3) << "channel " << i;
}
} // namespace

TEST(Splash, ShowsTheStretchedPictureAndTheStatusCentredOnThePrimaryMonitor)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display(1920, 1080);
        ASSERT_TRUE(display.Ok());
        TempDir temp;
        writeQuadrantPicture(temp / Splash::ImagePath);
        // Declared after temp, so it is destroyed first and puts the working folder back before
        // the temporary folder goes.
        WorkingFolder folder(temp.Path());

        // Set before the window exists: kept and shown once it appears.
        Splash::SetStatus("Loading settings...");
        NativeWindow window("Corvantis Engine Startup", 800, 500);
        ASSERT_TRUE(Splash::Show(window));

        const auto shown = display.WaitForWindow("Corvantis Engine Startup");
        ASSERT_TRUE(shown);
        // Centred on the 1920 x 1080 screen: (1920 - 800) / 2 = 560 and (1080 - 500) / 2 = 290.
        EXPECT_EQ(shown->x, 560);
        EXPECT_EQ(shown->y, 290);
        EXPECT_EQ(shown->width, 800);
        EXPECT_EQ(shown->height, 500);
        EXPECT_EQ(display.ClassName(shown->id), "Corvantis_Engine_Startup");

        const SplashScreen first(display, *shown);
        // Each picture pixel is stretched to a 400 x 250 quarter of the window, so these points
        // are the quarters' centres; expectColour allows 3 per channel for scaling.
        expectColour(first.At(200, 125), Red);
        expectColour(first.At(600, 125), Green);
        expectColour(first.At(200, 375), Blue);
        expectColour(first.At(600, 375), Yellow);
        // A point inside the label near its right edge shows the button face, not the picture
        // behind it.
        expectColour(first.At(Splash::LabelX + Splash::LabelWidth - 3, Splash::LabelY + 2), ButtonFace);
        EXPECT_GT(first.LabelTextPixels(), 30);

        // Each new status shows at once, without any event handling in between.
        Splash::SetStatus("");
        const SplashScreen empty(display, *shown);
        // The empty status leaves no dark pixel in the label, so the old text is erased, not drawn
        // over.
        EXPECT_EQ(empty.LabelTextPixels(), 0);
        expectColour(empty.At(Splash::LabelX + 5, Splash::LabelY + 11), ButtonFace);

        Splash::SetStatus("Opening project...");
        const SplashScreen opening(display, *shown);
        EXPECT_GT(opening.LabelTextPixels(), 30);
        // Comparing whole labels shows the new text replaced the old, not only that some text is
        // there.
        EXPECT_NE(opening.Label(), first.Label());

        window.Destroy();
        EXPECT_FALSE(window.IsCreated());
        // After the window is destroyed the status is still stored and read back.
        Splash::SetStatus("Loading plugins...");
        EXPECT_EQ(Splash::GetStatus(), "Loading plugins...");
    });
}

TEST(Splash, MissingPictureIsReportedAndTheSplashShowsWithoutIt)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        TempDir temp;
        WorkingFolder folder(temp.Path());
        LogCapture log;

        // Set up before Show so it can press Return on the error box that the missing picture
        // brings up; Show's result is checked only after the answerer reports success.
        BoxAnswerer answerer(display, "Error", BoxAnswerer::PressKey("Return"));
        NativeWindow window("Corvantis Engine Startup", 800, 500);
        const bool shown = Splash::Show(window);
        ASSERT_TRUE(answerer.Succeeded());
        ASSERT_TRUE(shown);

        EXPECT_TRUE(log.Contains("Failed to load texture", spdlog::level::err));
        const auto splash = display.WaitForWindow("Corvantis Engine Startup");
        ASSERT_TRUE(splash);
        // Without the picture, the top-left quarter shows the plain button face.
        expectColour(SplashScreen(display, *splash).At(200, 125), ButtonFace);
    });
}

TEST(Splash, WithoutDisplayStartUpGoesOnWithoutIt)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        // With neither variable set there is no display to reach, so Show fails and no window is
        // made.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        NativeWindow window("Corvantis Engine Startup", 800, 500);
        EXPECT_FALSE(Splash::Show(window));
        EXPECT_FALSE(window.IsCreated());
        Splash::SetStatus("Loading settings...");
        EXPECT_EQ(Splash::GetStatus(), "Loading settings...");
    });
}

TEST(Splash, ShippedPictureDecodesAtTheSplashSize)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asks stb for four channels; width and height still report the file's own size, which must
    // match the 800 x 500 window.
    stbi_uc* pixels = stbi_load(CORVANTIS_SOURCE_DIR "/res/textures/splash.bmp", &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    stbi_image_free(pixels);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 500);
}
