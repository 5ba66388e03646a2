/*
 * Renders Markdown through the real OpenGL backend into a hidden window and checks layout, pixels,
 * link handling and image loading. Each test sets the document text and options, then calls
 * `draw`. That runs RenderMarkdown inside a fixed window, records the cursor's top, bottom and
 * rightmost x, renders the last frame's draw data and lets pixels be read back. Items are found by
 * label through the headless GUI, and images are labelled by their resolved path. The image cache
 * is cleared after each test.
 */
#include "app/gui/markdown/MarkdownRenderer.h"
#include "app/Fonts.h"
#include "app/gui/markdown/MarkdownImageCache.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <backends/imgui_impl_opengl3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using Corvantis::GUI::MarkdownImage;
using Corvantis::GUI::MarkdownImageCache;

namespace fs = std::filesystem;

namespace {
constexpr int Width = 480;
constexpr int Height = 480;
constexpr const char* WindowName = "Document";

// A binary PPM of one colour.
void writeImage(const fs::path& file, int width, int height, std::array<unsigned char, 3> colour)
{
    // Writes the PPM header, then width * height copies of the three colour bytes. A 60 x 30 image
    // gets 5400 pixel bytes after the header.
    fs::create_directories(file.parent_path());
    std::string content = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i)
        content.append(reinterpret_cast<const char*>(colour.data()), colour.size());
    TempDir::WriteFile(file, content);
}

// A document drawn in a window covering the display, for real: the GUI's draw data
// goes through the OpenGL renderer into the hidden window, whose pixels are read.
class MarkdownView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test stops here if the context could not be made. `backend` records whether the
        // renderer was initialised, so TearDown shuts down only what was started.
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        Fonts::Get().Load(false, 1.0f);
        ASSERT_NE(Fonts::Get().HeadingFont(1), nullptr);
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 430"));
        backend = true;
        document.options.basePath = temp.Path();
    }

    void TearDown() override
    {
        MarkdownImageCache::Get().Clear();
        if (backend)
            ImGui_ImplOpenGL3_Shutdown();
    }

    // Top and bottom are the cursor positions before and after the document, so their difference
    // is the document's height. Right is the furthest x the window's content reached.
    std::function<void()> body(float width = Width)
    {
        return [this, width] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(width, Height));
            ImGui::Begin(WindowName, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            top = ImGui::GetCursorScreenPos().y;
            RenderMarkdown(document);
            bottom = ImGui::GetCursorScreenPos().y;
            right = ImGui::GetCurrentWindow()->DC.CursorMaxPos.x;
            ImGui::End();
        };
    }

    void draw(int frames = 2, float width = Width)
    {
        for (int i = 0; i < frames; ++i) {
            ImGui_ImplOpenGL3_NewFrame();
            gui.Frame(body(width));
        }
        // The clear colour is black, so any colour read back comes from what the GUI drew.
        // glFinish waits for the drawing to complete before pixels are read.
        glViewport(0, 0, Width, Height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
    }

    // Clicks an item of the last frame by its label.
    bool click(const std::string& label)
    {
        ImGui_ImplOpenGL3_NewFrame();
        return gui.ClickItem(WindowName, label, body());
    }

    static std::array<std::uint8_t, 4> pixelAt(ImVec2 point)
    {
        // OpenGL counts rows from the bottom, so screen y 0 is row Height - 1 = 479.
        return GlContext::ReadPixel(static_cast<int>(point.x), Height - 1 - static_cast<int>(point.y));
    }

    GlContext gl{Width, Height};
    ImGuiHeadless gui{Width, Height};
    TempDir temp;
    MarkdownDocument document;
    bool backend = false;
    float top = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
};

using Pixel = std::array<std::uint8_t, 4>;
} // namespace

TEST_F(MarkdownView, DrawsHeadingsListsTablesLinksAndFittedImages)
{
    writeImage(temp / "img/wide.ppm", 60, 30, {255, 0, 0});
    writeImage(temp / "img/small.ppm", 20, 10, {0, 0, 255});
    document.options.maxImageWidth = 30;
    document.text = "# Title\n\nSome *emphasis*, **strong**, ~~gone~~ and `code`.\n\n"
                    "- [outer](a)\n  - [inner](b)\n\n"
                    "| Name | Value |\n|---|---|\n| [cell](c) | [right](d) |\n\n"
                    "![wide](img/wide.ppm) ![small](img/small.ppm)\n";
    draw();

    // Each list level and each table column starts further right.
    const auto outer = gui.FindItem(WindowName, "outer");
    const auto inner = gui.FindItem(WindowName, "inner");
    const auto cell = gui.FindItem(WindowName, "cell");
    const auto rightCell = gui.FindItem(WindowName, "right");
    ASSERT_TRUE(outer && inner && cell && rightCell);
    EXPECT_GT(outer->Min.x, cell->Min.x);
    EXPECT_GT(inner->Min.x, outer->Min.x);
    EXPECT_GT(inner->Min.y, outer->Min.y);
    EXPECT_GT(rightCell->Min.x, cell->Max.x + 50.0f);
    EXPECT_EQ(rightCell->Min.y, cell->Min.y);

    // The wide image is fitted to the width limit, the small one keeps its size, and
    // both are drawn from their textures the right way up.
    const auto wide = gui.FindItem(WindowName, (temp / "img/wide.ppm").string());
    const auto small = gui.FindItem(WindowName, (temp / "img/small.ppm").string());
    ASSERT_TRUE(wide && small);
    // A maximum width of 30 halves the 60 x 30 image while keeping its aspect, giving 30 x 15. The
    // 20 x 10 image is already narrower and keeps its size.
    EXPECT_EQ(wide->GetWidth(), 30.0f);
    EXPECT_EQ(wide->GetHeight(), 15.0f);
    EXPECT_EQ(small->GetWidth(), 20.0f);
    EXPECT_EQ(small->GetHeight(), 10.0f);
    // Equal bottoms show that the two images share one line, and that line comes after the table.
    EXPECT_EQ(wide->Max.y, small->Max.y);
    EXPECT_GT(wide->Min.y, cell->Max.y);
    EXPECT_EQ(pixelAt(wide->GetCenter()), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(small->GetCenter()), (Pixel{0, 0, 255, 255}));
}

TEST_F(MarkdownView, HeadingsUseTheHeadingFontsAndOneToThreeGetARule)
{
    // The spacing is read from the style in use. Levels 1 to 3 add it twice, once for the heading
    // line and once for the rule; level 4 adds it once.
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    struct Case {
        const char* text;
        float height;
    };
    // The heading's line, and for levels 1 to 3 the separator below it.
    const Case cases[] = {
        {"# Heading", 34.0f + 2.0f * spacing},
        {"## Heading", 28.0f + 2.0f * spacing},
        {"### Heading", 22.0f + 2.0f * spacing},
        {"#### Heading", 16.0f + spacing},
    };
    for (const Case& c : cases) {
        document.text = c.text;
        draw(1);
        EXPECT_EQ(bottom - top, c.height) << c.text;
    }
}

TEST_F(MarkdownView, ParagraphsWrapInsideTheWindow)
{
    const float width = 160.0f;
    document.text = "A paragraph with enough words to need several lines in a narrow window, and "
                    "[a link that wraps too](https://example.org) with "
                    "averyveryveryverylongwordthatcannotfitonanylineatallwhateverhappens.";
    draw(2, width);
    const float lineHeight = ImGui::GetFontSize();
    // At 160 pixels the text must wrap to at least six lines. Even the word too long for any line
    // must not push the content past the right padding.
    EXPECT_GE(bottom - top, 6.0f * lineHeight);
    EXPECT_LE(right, width - ImGui::GetStyle().WindowPadding.x);
}

TEST_F(MarkdownView, ClicksReachTheLinkHandler)
{
    writeImage(temp / "img/pic.ppm", 8, 8, {0, 255, 0});
    std::vector<std::string> received;
    // Each click must call the handler exactly once with its target. `received` is emptied for
    // each case.
    document.options.onLink = [&](std::string target) { received.push_back(std::move(target)); };
    struct Case {
        const char* text;
        std::string label;
        std::string target;
    };
    const std::string image = (temp / "img/pic.ppm").string();
    // Relative link targets reach the handler as written. Images are labelled and reported by
    // their resolved path, an image inside a link is clicked through the link target, and a bare
    // web address becomes a link.
    const Case cases[] = {
        {"Go to [the site](https://example.org/page).", "the site", "https://example.org/page"},
        {"See [the guide](docs/guide.md).", "the guide", "docs/guide.md"},
        {"![picture](img/pic.ppm)", image, image},
        {"[![badge](img/pic.ppm)](https://example.org/badge)", "https://example.org/badge",
         "https://example.org/badge"},
        {"Visit https://example.org/bare today", "https://example.org/bare", "https://example.org/bare"},
    };
    for (const Case& c : cases) {
        document.text = c.text;
        received.clear();
        draw(2);
        ASSERT_TRUE(click(c.label)) << c.text;
        EXPECT_EQ(received, std::vector<std::string>{c.target}) << c.text;
    }
}

TEST_F(MarkdownView, WithoutAHandlerOnlyWebAndMailLinksOpen)
{
    // A stand-in for the desktop's opener records what it was asked to open.
    const fs::path opened = temp / "opened.txt";
    // The script appends its first argument and a line break to `opened`. Putting its folder at
    // the front of PATH makes it found before any other program of that name.
    TempDir::WriteFile(temp / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(temp / "bin/xdg-open", fs::perms::owner_all);
    const std::string path = (temp / "bin").string() + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    LogCapture log;

    // The file link is refused with a warning, so only the web link reaches the opener and the
    // file holds a single line.
    document.text = "[local](file:///etc/passwd) and [web](https://example.org/x)";
    draw(2);
    ASSERT_TRUE(click("local"));
    ASSERT_TRUE(click("web"));
    // The opener runs as its own process; its line is complete once it ends in a line break.
    WaitUntil([&] { return TempDir::ReadFile(opened).ends_with('\n'); }, std::chrono::seconds(5));
    EXPECT_EQ(TempDir::ReadFile(opened), "https://example.org/x\n");
    EXPECT_TRUE(log.Contains("Link not opened, only web and mail links are: file:///etc/passwd", spdlog::level::warn));
}

TEST_F(MarkdownView, ImagesOutsideTheBaseFolderAreNotLoaded)
{
    const fs::path base = temp / "package";
    document.options.basePath = base;
    writeImage(temp / "outside.ppm", 8, 8, {255, 255, 0});
    writeImage(base / "inside.ppm", 8, 8, {255, 255, 0});
    fs::create_directories(base / "docs");
    // The symlink points docs/escape back at the temporary folder, so a path that looks as if it
    // is inside the base resolves outside it.
    fs::create_directory_symlink(temp.Path(), base / "docs/escape");

    // The refused sources are a parent step, an absolute path, a climb through docs, the symlink
    // escape and a web address.
    const std::string refused[] = {"../outside.ppm", (temp / "outside.ppm").string(), "docs/../../outside.ppm",
                                   "docs/escape/outside.ppm", "https://example.org/outside.ppm"};
    for (const std::string& source : refused) {
        LogCapture log;
        document.text = "Before ![shown instead](" + source + ") after";
        // Three frames with exactly one warning each show that the refusal is logged once, not
        // every frame, and that no load is attempted.
        draw(3);
        EXPECT_FALSE(gui.FindItem(WindowName, (base / source).string())) << source;
        EXPECT_EQ(MarkdownImageCache::Get().Find(base, source).texture, 0u) << source;
        EXPECT_EQ(
            log.Count("Image not shown, only files inside the document's folder are: " + source, spdlog::level::warn),
            1u)
            << source;
        EXPECT_FALSE(log.Contains("Failed to load texture")) << source;
    }

    document.text = "![inside](inside.ppm)";
    draw(1);
    EXPECT_TRUE(gui.FindItem(WindowName, (base / "inside.ppm").string()));
}

TEST_F(MarkdownView, ImagesAreLoadedOncePerFileAndFailuresAreRemembered)
{
    writeImage(temp / "a.ppm", 8, 4, {255, 0, 0});
    LogCapture log;
    document.text = "![a](a.ppm) ![again](a.ppm) ![missing](missing.png)";
    // Four frames with two references to a.ppm give one failure log and two cache entries: one per
    // file, failed files included.
    draw(4);
    EXPECT_EQ(log.Count("Failed to load texture"), 1u);
    EXPECT_EQ(MarkdownImageCache::Get().Size(), 2u);

    MarkdownImageCache& cache = MarkdownImageCache::Get();
    const unsigned int texture = cache.Find(temp.Path(), "a.ppm").texture;
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(cache.Find(temp.Path(), "a.ppm").texture, texture);

    // A file that changes on disk is loaded anew; one that appears is loaded then.
    writeImage(temp / "a.ppm", 6, 12, {0, 255, 0});
    // Moving the write time 5 seconds ahead makes the change visible even where the file system
    // records times coarsely.
    fs::last_write_time(temp / "a.ppm", fs::last_write_time(temp / "a.ppm") + std::chrono::seconds(5));
    writeImage(temp / "missing.png", 2, 2, {0, 0, 255});
    const MarkdownImage changed = cache.Find(temp.Path(), "a.ppm");
    EXPECT_EQ(changed.width, 6);
    EXPECT_EQ(changed.height, 12);
    EXPECT_NE(cache.Find(temp.Path(), "missing.png").texture, 0u);
    // Reloading the changed file and the newly present file adds no failure.
    EXPECT_EQ(log.Count("Failed to load texture"), 1u);
}
