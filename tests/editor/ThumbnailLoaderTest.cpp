/*
 * Tests the thumbnail loader, which decodes image files off the frame into textures of a GL
 * context shared with the main window, and the project browser that shows them. The fixture holds
 * a context, a temporary folder and a loader. Tests Start the loader with the window, ask for
 * paths with Want, and pump Update, which brings in finished thumbnails and deletes retired
 * textures. They then check Thumbnail, Count, Failed and the icons, read texture pixels back
 * through the main context, and follow texture lifetimes through Revalidate, Reset, Shutdown and a
 * memory budget. Test images are PNGs with differently coloured halves, so a flipped upload shows.
 */
#include "editor/ThumbnailLoader.h"
#include "app/Application.h"
#include "editor/ProjectBrowser.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Corvantis::GUI::DirectoryEntry;
using Corvantis::GUI::ProjectBrowser;
using Corvantis::GUI::ThumbnailLoader;

namespace {

using Colour = std::array<std::uint8_t, 4>;
constexpr Colour Red{255, 0, 0, 255};
constexpr Colour Blue{0, 0, 255, 255};
constexpr Colour Green{0, 255, 0, 255};

// The RGBA of one pixel of a texture's first level (rows bottom first).
Colour texel(GLuint texture, int width, int height, int x, int y)
{
    const std::vector<std::uint8_t> pixels = GlContext::TexturePixels(texture, width, height);
    // Four bytes per texel, row by row: in an 8 x 8 texture, texel (3, 7) starts at (7 * 8 + 3) *
    // 4 = 236.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// An image whose top half has one colour and bottom half another: the halves
// tell whether it was flipped.
bool writeTwoColourPng(const fs::path& file, int width, int height, Colour top, Colour bottom)
{
    std::vector<unsigned char> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows above height / 2 are the top: in 8 rows, rows 0 to 3 take the top colour.
            const Colour& colour = y < height / 2 ? top : bottom;
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    }
    return TempDir::WritePng(file, width, height, 4, rgba);
}

// Images of `count` distinct colours, 64 x 64.
std::vector<std::string> writeImages(const fs::path& folder, int count, int edge = 64)
{
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        // The shade steps by 37 per image, so image 0 has 0 and image 2 has 74.
        const auto shade = static_cast<std::uint8_t>(i * 37);
        const fs::path file = folder / ("image" + std::to_string(i) + ".png");
        // The shade goes into red for the top half and into green for the bottom half.
        EXPECT_TRUE(writeTwoColourPng(file, edge, edge, {shade, 40, 90, 255}, {90, shade, 40, 255}));
        paths.push_back(file.string());
    }
    return paths;
}

class ThumbnailLoaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Ok()) << gl.Error(); }

    // Frames (Update) until the condition holds.
    bool updateUntil(const std::function<bool()>& condition)
    {
        // Each poll runs one Update and then tests the condition. Polling is every 5 ms, and false
        // comes back after 30 seconds without success.
        return WaitUntil(
            [&] {
                loader.Update();
                return condition();
            },
            30s, 5ms);
    }

    // The loader goes first, while the context it shares is still there.
    GlContext gl;
    TempDir folder;
    ThumbnailLoader loader;
};

} // namespace

TEST_F(ThumbnailLoaderTest, ThumbnailsAreMadeOffTheFrameWithTheImagesPixels)
{
    const std::string flag = (folder / "flag.png").string();
    const std::string wide = (folder / "wide.png").string();
    const std::string broken = (folder / "broken.png").string();
    ASSERT_TRUE(writeTwoColourPng(flag, 8, 8, Red, Blue));
    ASSERT_TRUE(writeTwoColourPng(wide, 1024, 256, Green, Blue));
    TempDir::WriteFile(broken, "not a picture");

    // The loader is given the window whose context its textures are shared with.
    ASSERT_TRUE(loader.Start(gl.Window()));
    loader.Want({flag, wide, broken});
    // WaitIdle waits for decoding to finish; the following Update brings the finished thumbnails
    // into the loader.
    ASSERT_TRUE(loader.WaitIdle(30s));
    loader.Update();
    // Update leaves the main window's context current.
    EXPECT_EQ(glfwGetCurrentContext(), gl.Window());

    const ThumbnailLoader::Picture picture = loader.Thumbnail(flag);
    ASSERT_NE(picture.texture, 0u);
    EXPECT_EQ(picture.width, 8);
    EXPECT_EQ(picture.height, 8);
    // Read through the main context: decoded flipped, so GL's first row is the
    // image's bottom row.
    EXPECT_EQ(texel(picture.texture, 8, 8, 3, 0), Blue);
    EXPECT_EQ(texel(picture.texture, 8, 8, 3, 7), Red);

    const ThumbnailLoader::Picture shrunk = loader.Thumbnail(wide);
    ASSERT_NE(shrunk.texture, 0u);
    // The 1024 x 256 image is scaled so its long edge is MaxEdge, keeping its 4:1 ratio, so the
    // height is MaxEdge / 4.
    EXPECT_EQ(shrunk.width, ThumbnailLoader::MaxEdge);
    EXPECT_EQ(shrunk.height, ThumbnailLoader::MaxEdge / 4);
    // The last GL row is the image's top row, which is green.
    EXPECT_EQ(texel(shrunk.texture, shrunk.width, shrunk.height, 10, shrunk.height - 1), Green);

    // An unreadable file yields no texture and is marked failed rather than retried silently.
    EXPECT_EQ(loader.Thumbnail(broken).texture, 0u);
    EXPECT_TRUE(loader.Failed(broken));
    EXPECT_NE(loader.DirectoryIcon().texture, 0u);
    EXPECT_NE(loader.DocumentIcon().texture, 0u);

    // Changed on disk: made again, and the old texture goes one frame later.
    ASSERT_TRUE(writeTwoColourPng(flag, 8, 8, Green, Green));
    // Revalidate drops the changed file's thumbnail at once, but keeps its texture alive until the
    // next Update.
    loader.Revalidate({flag, wide, broken});
    EXPECT_EQ(loader.Thumbnail(flag).texture, 0u);
    EXPECT_EQ(glIsTexture(picture.texture), GL_TRUE) << "deleted in the frame that may still draw it";
    loader.Update();
    EXPECT_EQ(glIsTexture(picture.texture), GL_FALSE);
    // Revalidate does not remake the thumbnail; it must be wanted again.
    loader.Want({flag});
    ASSERT_TRUE(updateUntil([&] { return loader.Thumbnail(flag).texture != 0; }));
    EXPECT_EQ(texel(loader.Thumbnail(flag).texture, 8, 8, 3, 7), Green);
    EXPECT_NE(loader.Thumbnail(wide).texture, 0u) << "an unchanged file keeps its thumbnail";
}

TEST_F(ThumbnailLoaderTest, ThumbnailsComeWithTheirSmallerLevelsAveraged)
{
    // A checker of one-pixel squares of red and blue.
    std::vector<unsigned char> rgba;
    // Neighbouring texels alternate colours, so every smaller level averages red and blue to about
    // 128 each.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Colour& colour = (x + y) % 2 == 0 ? Red : Blue;
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    }
    const std::string checker = (folder / "checker.png").string();
    ASSERT_TRUE(TempDir::WritePng(checker, 16, 16, 4, rgba));

    ASSERT_TRUE(loader.Start(gl.Window()));
    loader.Want({checker});
    ASSERT_TRUE(updateUntil([&] { return loader.Thumbnail(checker).texture != 0; }));
    const GLuint texture = loader.Thumbnail(checker).texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint levels = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    // A 16-pixel edge halves to 8, 4, 2 and 1, which makes five levels.
    EXPECT_EQ(levels, 5) << "16 x 16 down to 1 x 1";
    for (const int level : {2, 4}) {
        // Level 2 is 4 x 4 and level 4 is 1 x 1.
        const int edge = 16 >> level;
        const std::vector<std::uint8_t> pixels = GlContext::TexturePixels(texture, edge, edge, level);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // Half of 255 is 127.5, hence a tolerance of 1 around 128.
            EXPECT_NEAR(pixels[i], 128, 1) << "level " << level;
            EXPECT_EQ(pixels[i + 1], 0) << "level " << level;
            EXPECT_NEAR(pixels[i + 2], 128, 1) << "level " << level;
            EXPECT_EQ(pixels[i + 3], 255) << "level " << level;
        }
    }
}

TEST_F(ThumbnailLoaderTest, ANewFolderDropsTheWorkOfTheOldOne)
{
    // Large enough that the loader is still at the old folder when the first of it
    // arrives: small images all load between two looks.
    const std::vector<std::string> old = writeImages(folder / "old", 150, 128);
    const std::vector<std::string> next = writeImages(folder / "next", 3);
    ASSERT_TRUE(loader.Start(gl.Window()));
    loader.Want(old);
    // Waits only until the first thumbnail of the old folder has arrived.
    ASSERT_TRUE(updateUntil([&] { return loader.Count() > 0; }));
    EXPECT_TRUE(loader.IsLoading()) << "the old folder should still be loading";
    std::vector<GLuint> made;
    for (const std::string& path : old) {
        if (const GLuint texture = loader.Thumbnail(path).texture)
            made.push_back(texture);
    }

    // Reset empties the loader at once: Count drops to zero before any further Update.
    loader.Reset();
    EXPECT_EQ(loader.Count(), 0u);
    loader.Want(next);
    ASSERT_TRUE(loader.WaitIdle(30s));
    // WaitIdle lets the workers finish; polling then lets the new folder's three thumbnails come
    // in.
    ASSERT_TRUE(updateUntil([&] { return loader.Count() == next.size(); }));
    // Whatever of the old folder was under way has arrived by now, and gone.
    for (int frame = 0; frame < 20; ++frame)
        loader.Update();

    EXPECT_EQ(loader.Count(), next.size());
    for (const std::string& path : next)
        EXPECT_NE(loader.Thumbnail(path).texture, 0u) << path;
    for (const std::string& path : old)
        EXPECT_EQ(loader.Thumbnail(path).texture, 0u) << path;
    for (const GLuint texture : made)
        EXPECT_EQ(glIsTexture(texture), GL_FALSE) << texture;
    // No old texture is left queued for deletion.
    EXPECT_EQ(loader.RetiredCount(), 0u);
}

TEST_F(ThumbnailLoaderTest, ShutdownMidLoadJoinsTheThreadsAndDeletesEveryTexture)
{
    const std::vector<std::string> images = writeImages(folder / "many", 150);
    ASSERT_TRUE(loader.Start(gl.Window()));
    loader.Want(images);
    // Waits until the icons exist as well, so their textures are on the list that must be deleted.
    ASSERT_TRUE(updateUntil([&] { return loader.Count() > 0 && loader.DocumentIcon().texture != 0; }));
    std::vector<GLuint> made = {loader.DirectoryIcon().texture, loader.DocumentIcon().texture};
    for (const std::string& path : images) {
        if (const GLuint texture = loader.Thumbnail(path).texture)
            made.push_back(texture);
    }

    // Shutdown mid-load stops the loader, drops all thumbnails, deletes every texture including
    // both icons, and leaves the main context current.
    loader.Shutdown();
    EXPECT_FALSE(loader.IsStarted());
    EXPECT_EQ(loader.Count(), 0u);
    EXPECT_EQ(glfwGetCurrentContext(), gl.Window());
    for (const GLuint texture : made)
        EXPECT_EQ(glIsTexture(texture), GL_FALSE) << texture;

    // It starts again as new; and a loader dropped while busy stops on its own.
    ASSERT_TRUE(loader.Start(gl.Window()));
    loader.Want({images.front()});
    ASSERT_TRUE(updateUntil([&] { return loader.Thumbnail(images.front()).texture != 0; }));
    {
        // The busy loader is destroyed while still loading; the test passes only if its destructor
        // returns.
        ThumbnailLoader busy;
        ASSERT_TRUE(busy.Start(gl.Window()));
        busy.Want(images);
    }
}

TEST_F(ThumbnailLoaderTest, ThumbnailsNotDrawnLatelyMakeRoomPastTheBudget)
{
    const std::vector<std::string> images = writeImages(folder / "budget", 10);
    // Room for two 64 x 64 thumbnails with their mipmaps.
    ThumbnailLoader small(2 * 64 * 64 * 4 * 4 / 3);
    ASSERT_TRUE(small.Start(gl.Window()));
    small.Want(images);
    ASSERT_TRUE(small.WaitIdle(30s));
    // Three stay in view, frame after frame.
    for (int frame = 0; frame < 5; ++frame) {
        small.Update();
        // Asking for a thumbnail marks it as drawn in this frame, which is what keeps it past the
        // budget.
        for (int shown = 0; shown < 3; ++shown)
            small.Thumbnail(images[static_cast<std::size_t>(shown)]);
    }
    // Three stay although the budget fits two; the seven never drawn again are evicted.
    EXPECT_EQ(small.Count(), 3u) << "what is in view stays even over the budget";
    for (int shown = 0; shown < 3; ++shown)
        EXPECT_NE(small.Thumbnail(images[static_cast<std::size_t>(shown)]).texture, 0u);
    for (std::size_t hidden = 3; hidden < images.size(); ++hidden)
        EXPECT_EQ(small.Thumbnail(images[hidden]).texture, 0u);
}

// The browser with the main window's context: its pictures come from the loader.
TEST(ProjectBrowserThumbnails, TheBrowsedFolderShowsThumbnailsAndNoneOfTheFolderLeft)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    // The browser's loader starts with the application's window, so it is set to the test
    // context's window.
    Application::Get().window = gl.Window();
    {
        ProjectFolder project;
        const std::vector<std::string> first = writeImages(project / "assets", 4);
        const std::vector<std::string> second = writeImages(project / "assets/more", 40);
        // A folder whose name ends in .png must show the folder icon, not a thumbnail.
        fs::create_directories(project / "assets/folder.png");
        ImGuiHeadless gui;
        ProjectBrowser browser(true);
        const auto frame = [&] { browser.Draw(); };
        // Returns 0 when the path is not among the browser's current entries.
        const auto pictureOf = [&](const std::string& path) {
            for (const DirectoryEntry& entry : browser.entries)
                if (entry.pathText == path)
                    return browser.textureFor(entry);
            return 0u;
        };
        const auto shown = [&](const std::vector<std::string>& paths) {
            return WaitUntil(
                [&] {
                    gui.Frame(frame);
                    for (const std::string& path : paths)
                        if (pictureOf(path) == 0 || pictureOf(path) == browser.loader.DocumentIcon().texture)
                            return false;
                    return true;
                },
                30s, 5ms);
        };

        ASSERT_TRUE(shown(first));
        const GLuint texture = pictureOf(first.front());
        EXPECT_EQ(GlContext::TexturePixels(texture, 64, 64).size(), 64u * 64u * 4u);
        // Image 0 has shade 0, so its top colour is (0, 40, 90). Row 63 of the texture is the
        // image's top row.
        EXPECT_EQ(texel(texture, 64, 64, 0, 63), (Colour{0, 40, 90, 255}));
        for (const DirectoryEntry& entry : browser.entries) {
            if (entry.name == "folder.png") {
                EXPECT_EQ(browser.textureFor(entry), browser.loader.DirectoryIcon().texture);
            }
        }

        // Into a folder of many while it loads, and out again at once.
        browser.currentDirectory = "more";
        gui.Frames(2, frame);
        browser.currentDirectory.clear();
        ASSERT_TRUE(shown(first));
        // Twenty more frames let any work of "more" still under way arrive and be dropped.
        gui.Frames(20, frame);
        for (const std::string& path : second)
            EXPECT_EQ(browser.loader.Thumbnail(path).texture, 0u) << path;
        // Only the four thumbnails of the browsed folder remain.
        EXPECT_EQ(browser.loader.Count(), first.size());
    }
    // The window is cleared because the test's context is destroyed with this scope, and the
    // application must not keep pointing at it.
    Application::Get().window = nullptr;
}
