/*
 * Tests that Fonts bakes the interface font with the icon glyphs merged in, plus three heading
 * fonts, into the GUI's font atlas. Most tests set up a headless GUI context, call Load or Prepare
 * and SharedAtlas with a system-scale flag and a scale, build the atlas, then check glyphs, font
 * sizes and the log. The coverage test compares the baked glyphs with the icon font file read
 * through FreeType and with the icon names found in the sources by regular expressions. Other
 * cases cover font files that are missing or damaged, scale resolution, texture upload and an
 * atlas shared across contexts of one scale.
 */
#include "app/Fonts.h"
#include "app/gui/Icons.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Sample icon code point, inside the 0xEA60 to 0xF102 range the first test scans.
constexpr ImWchar SaveIcon = 0xEA74;

void buildAtlas()
{
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the texture data builds the atlas if it has not been built, so glyph lookups
    // afterwards see baked glyphs; the ASSERT returns only from this helper, not from the test.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ASSERT_NE(pixels, nullptr);
}

// Runs the test body with another working folder, as the editor's fonts are read
// relative to it.
class WorkingFolder {
public:
    // previous is taken before the body changes folder, and the destructor restores it, so the
    // test's folder is put back even when an ASSERT ends the test early.
    explicit WorkingFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

std::string readFile(const std::filesystem::path& path)
{
    // Read as bytes; a file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every icon name the editor's sources use, with its code point from the icons header.
std::map<std::string, ImWchar> iconsTheSourcesName()
{
    const std::filesystem::path sources = std::filesystem::path(CORVANTIS_SOURCE_DIR) / "src";
    const std::filesystem::path header = sources / "app" / "gui" / "Icons.h";
    std::map<std::string, ImWchar> codes;
    // Matches header lines of the form #define NAME "..." // U+HEX and reads HEX as base 16, so
    // U+EA74 gives 0xEA74.
    const std::regex definition(R"(#define (ICON_CI_[A-Z0-9_]+) "[^"]*" // U\+([0-9A-F]+))");
    const std::string definitions = readFile(header);
    for (std::sregex_iterator it(definitions.begin(), definitions.end(), definition), end; it != end; ++it)
        codes[(*it)[1]] = static_cast<ImWchar>(std::stoul((*it)[2], nullptr, 16));
    std::map<std::string, ImWchar> named;
    const std::regex name(R"(\bICON_CI_[A-Z0-9_]+\b)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const auto extension = entry.path().extension();
        // Only .cpp and .h files count, and the icons header is skipped so its own definitions are
        // not taken as uses.
        if ((extension != ".cpp" && extension != ".h") || entry.path() == header)
            continue;
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
            named[it->str()] = codes.count(it->str()) ? codes[it->str()] : 0;
    }
    return named;
}

} // namespace

// The interface font carries every glyph the icon font has in its range, not only
// those the editor's sources name: a plugin may label its widgets with any icon.
TEST(Fonts, EveryIconOfTheIconFontIsBakedAndOneTheSourcesDoNotNameHasPixels)
{
    ImGuiHeadless gui;
    Fonts& fonts = Fonts::Get();
    fonts.Load(false, 1.0f);
    buildAtlas();
    const std::map<std::string, ImWchar> named = iconsTheSourcesName();
    // More than ten names guards against a scan that found nothing, which would let the loop below
    // pass without checking anything.
    ASSERT_GT(named.size(), 10u);
    std::set<ImWchar> codes;
    for (const auto& [icon, code] : named) {
        EXPECT_NE(code, 0) << icon << " is not in the icons header";
        EXPECT_NE(fonts.font->FindGlyphNoFallback(code), nullptr) << icon << " is not baked";
        codes.insert(code);
    }

    // What the icon font itself holds in the range, asked of the font file.
    const std::string file = readFile(Fonts::IconFontFile);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    // The face reads from file's buffer, which stays in scope until FT_Done_Face.
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()),
                                 static_cast<FT_Long>(file.size()), 0, &face),
              0);
    int inFont = 0;
    ImWchar unnamed = 0;
    // For every code point in the range, the atlas must hold a glyph exactly when the font file
    // maps it to a nonzero glyph index; the first held code no source names is kept for the pixel
    // check.
    for (ImWchar code = 0xEA60; code <= 0xF102; ++code) {
        const bool held = FT_Get_Char_Index(face, code) != 0;
        inFont += held;
        EXPECT_EQ(fonts.font->FindGlyphNoFallback(code) != nullptr, held) << std::hex << code;
        if (held && unnamed == 0 && !codes.count(code))
            unnamed = code;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // More than 400 held glyphs guards against an empty or wrong icon font, where the loop above
    // would trivially agree.
    EXPECT_GT(inFont, 400);

    // An icon no source names is drawn: its glyph covers pixels of the atlas.
    ASSERT_NE(unnamed, 0);
    const ImFontGlyph* glyph = fonts.font->FindGlyphNoFallback(unnamed);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->Visible);
    EXPECT_GE(glyph->AdvanceX, Fonts::BaseSize);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // One byte per pixel, so the glyph's UV rectangle times the atlas size gives its pixel
    // rectangle; more than ten pixels above 128 count as drawn.
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    int covered = 0;
    for (int y = static_cast<int>(glyph->V0 * height); y < static_cast<int>(glyph->V1 * height); ++y)
        for (int x = static_cast<int>(glyph->U0 * width); x < static_cast<int>(glyph->U1 * width); ++x)
            covered += pixels[static_cast<std::size_t>(y) * width + x] > 128;
    EXPECT_GT(covered, 10) << "icon U+" << std::hex << unnamed;
}

TEST(Fonts, InterfaceFontCarriesTheIconsAndHeadingsAreBakedAtTheirSizes)
{
    ImGuiHeadless gui;
    LogCapture log;
    Fonts& fonts = Fonts::Get();
    // At scale 1.25 fonts are baked at 16 × 1.25 = 20 pixels while FontGlobalScale stays 1.
    fonts.Load(false, 1.25f);
    buildAtlas();

    ASSERT_NE(fonts.font, nullptr);
    EXPECT_EQ(ImGui::GetIO().FontDefault, fonts.font);
    EXPECT_EQ(fonts.scale, 1.25f);
    EXPECT_EQ(fonts.font->FontSize, 20.0f);
    EXPECT_EQ(ImGui::GetIO().FontGlobalScale, 1.0f);
    const ImFontGlyph* icon = fonts.font->FindGlyphNoFallback(SaveIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_GE(icon->AdvanceX, 20.0f);
    EXPECT_NE(fonts.font->FindGlyphNoFallback(u'é'), nullptr);
    // 0xF103 is one past the last code point of the icon range, so nothing beyond the range is
    // merged in.
    EXPECT_EQ(fonts.font->FindGlyphNoFallback(0xF103), nullptr); // outside the icon range
    // What stands for bytes that are not UTF-8 is drawn as itself, not as the fallback "?".
    const ImFontGlyph* replacement = fonts.font->FindGlyphNoFallback(0xFFFD);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->Visible);

    // Heading sizes at scale 1 are 34, 28 and 22; times 1.25 they give 42.5, 35 and 27.5.
    const float sizes[] = {42.5f, 35.0f, 27.5f};
    for (int level = 1; level <= 3; ++level) {
        ASSERT_NE(fonts.HeadingFont(level), nullptr) << level;
        EXPECT_EQ(fonts.HeadingFont(level)->FontSize, sizes[level - 1]) << level;
        EXPECT_NE(fonts.HeadingFont(level)->FindGlyphNoFallback('W'), nullptr) << level;
    }
    // Only levels 1 to 3 have a font; level 4 yields null.
    EXPECT_EQ(fonts.HeadingFont(4), nullptr);
    EXPECT_FALSE(log.Contains("Font file"));

    // A label that starts with an icon stays one line of the interface font.
    gui.Frame([&] {
        const ImVec2 size = ImGui::CalcTextSize(ICON_CI_INFO " Save");
        // A label starting with an icon keeps the line height of 20, so the merged icon does not
        // make the line taller.
        EXPECT_EQ(size.y, 20.0f);
        EXPECT_GT(size.x, icon->AdvanceX);
    });
}

TEST(Fonts, UnusableFontFilesFallBackToTheDefaultFont)
{
    // Taken before WorkingFolder changes folder, so the real icon font can still be copied from
    // here.
    const std::filesystem::path res = std::filesystem::current_path() / "res/fonts";
    struct Case {
        const char* what;
        bool damagedTextFont; // else missing
        bool iconFont; // else missing
        int errors;
    };
    // Both files missing gives two "Font file" errors; a damaged text font beside a present icon
    // font gives one.
    for (const Case& c : {Case{"both missing", false, false, 2}, Case{"text font damaged", true, true, 1}}) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        if (c.damagedTextFont)
            TempDir::WriteFile(folder / "res/fonts/Cabin/static/Cabin-Regular.ttf", "not a font");
        if (c.iconFont) {
            std::filesystem::create_directories(folder / "res/fonts");
            std::filesystem::copy_file(res / "codicon.ttf", folder / "res/fonts/codicon.ttf");
        }
        // Switched only after the files are written; gui and log are declared after it, so they
        // are destroyed before the folder is restored.
        WorkingFolder working(folder.Path());
        ImGuiHeadless gui;
        LogCapture log;
        Fonts::Get().Load(false, 1.0f);
        buildAtlas();

        ImFont* font = Fonts::Get().font;
        ASSERT_NE(font, nullptr);
        // The fallback text font bakes at 16, still takes the icons when the icon font loads, and
        // headings stay at 34.
        EXPECT_EQ(font->FontSize, 16.0f);
        EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
        EXPECT_EQ(font->FindGlyphNoFallback(SaveIcon) != nullptr, c.iconFont);
        EXPECT_EQ(Fonts::Get().HeadingFont(1)->FontSize, 34.0f);
        EXPECT_EQ(static_cast<int>(log.Count("Font file", 4)), c.errors);
        gui.Frame([] { ImGui::Text("Drawn with the fallback font"); });
    }
}

TEST(Fonts, ScaleComesFromTheSettingOrTheMonitorWithinUsableBounds)
{
    struct Case {
        bool useSystem;
        float setting;
        float scale;
    };
    // Without a monitor the system scale is 1; a setting of 0, a negative or NaN gives 1, and 10
    // is limited to 4.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Without a windowing library there is no monitor, so the system scale is 1.
    for (const Case& c : {Case{false, 1.25f, 1.25f}, Case{false, 0.0f, 1.0f}, Case{false, -2.0f, 1.0f},
                          Case{false, nan, 1.0f}, Case{false, 10.0f, 4.0f}, Case{true, 2.0f, 1.0f}})
        EXPECT_EQ(Fonts::ResolveScale(c.useSystem, c.setting), c.scale) << c.useSystem << " " << c.setting;
}

TEST(Fonts, AtlasUploadsAsTheGuiTexture)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    ImGuiContext* context = ImGui::CreateContext();
    Fonts::Get().Load(false, 1.0f);
    ImGuiIO& io = ImGui::GetIO();
    // Returns the GL texture name, stores it as the atlas TexID and sets DisplayFramebufferScale
    // to the factor passed.
    const unsigned int texture = Fonts::UploadAtlasTexture(io, 2.0f);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(io.Fonts->TexID, reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
    EXPECT_EQ(io.DisplayFramebufferScale.x, 2.0f);
    EXPECT_EQ(io.DisplayFramebufferScale.y, 2.0f);

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    std::vector<unsigned char> uploaded(static_cast<std::size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows come back tightly packed, matching the atlas's RGBA32 buffer so the two compare byte
    // for byte.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), pixels));
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    ImGui::DestroyContext(context);
}

TEST(Fonts, SharedAtlasIsBakedOnceForEveryContextOfTheRunUntilTheScaleChanges)
{
    LogCapture log;
    Fonts& fonts = Fonts::Get();
    // Prepare bakes the atlas before any GUI context exists.
    fonts.Prepare(false, 1.0f);
    ImFontAtlas* atlas = fonts.SharedAtlas(false, 1.0f);
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->TexPixelsAlpha8, nullptr); // baked before any context existed

    for (int context = 0; context < 2; ++context) {
        SCOPED_TRACE(context);
        ASSERT_EQ(fonts.SharedAtlas(false, 1.0f), atlas);
        // The context uses the shared atlas, so Load must reuse the fonts already in it; the atlas
        // still holds four fonts afterwards.
        ImGuiContext* gui = ImGui::CreateContext(atlas);
        fonts.Load(false, 1.0f);
        EXPECT_EQ(atlas->Fonts.Size, 4); // nothing added to the shared atlas
        ASSERT_NE(fonts.font, nullptr);
        EXPECT_EQ(fonts.font->ContainerAtlas, atlas);
        EXPECT_EQ(ImGui::GetIO().FontDefault, fonts.font);
        EXPECT_NE(fonts.font->FindGlyphNoFallback(SaveIcon), nullptr);
        // The second heading at scale 1 is 28 pixels.
        EXPECT_EQ(fonts.HeadingFont(2)->FontSize, 28.0f);
        ImGui::DestroyContext(gui);
    }

    // Another scale bakes another atlas; a context over it gets fonts of that size.
    ImFontAtlas* larger = fonts.SharedAtlas(false, 2.0f);
    ImGuiContext* gui = ImGui::CreateContext(larger);
    fonts.Load(false, 2.0f);
    EXPECT_EQ(fonts.font->FontSize, 32.0f);
    EXPECT_EQ(fonts.font->ContainerAtlas, larger);
    ImGui::DestroyContext(gui);
    EXPECT_FALSE(log.Contains("Font file"));
    EXPECT_FALSE(log.Contains("could not be baked"));
}
