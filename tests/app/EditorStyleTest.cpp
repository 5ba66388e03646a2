/*
 * Tests that EditorStyle writes a GUI style as text lines, each a key and its numbers, and reads
 * such text back into the headless GUI context's style. Each test saves or loads a file in a
 * temporary folder. Results are compared by passing both styles through the writer with written,
 * so fields a test does not name are checked too. The cases cover a round trip, unknown and
 * malformed lines, refused values, missing, FIFO and empty files, a global locale that uses a
 * decimal comma, and the seed file kept in the sources.
 */
#include "app/EditorStyle.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <sstream>

namespace {

// Two styles compared through this helper must agree on every field the writer emits, in the
// writer's number format.
std::string written(const ImGuiStyle& style)
{
    std::ostringstream out;
    EditorStyle::Write(out, style);
    return out.str();
}

// A global locale whose numbers use a decimal comma, as many users' locales do.
struct CommaDecimal : std::numpunct<char> {
    // Only the decimal point is overridden, so a stream using this locale prints 0.5 as 0,5 and
    // stays classic otherwise.
    char do_decimal_point() const override { return ','; }
};

// Each test gets a fresh headless GUI context and temporary folder; members initialise in
// declaration order, so temp exists before path is built inside it.
class EditorStyleTest : public testing::Test {
protected:
    // Loads a file of the given text into the GUI context's style; what went to
    // standard output and standard error.
    std::pair<std::string, std::string> LoadText(const std::string& text)
    {
        // Each call overwrites the same file, so a test can load several texts in turn.
        TempDir::WriteFile(path, text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // A fresh EditorStyle is used each time; the loaded values land in ImGui::GetStyle(), not
        // in the object.
        EditorStyle().Load(path.string());
        std::string out = testing::internal::GetCapturedStdout();
        return {out, testing::internal::GetCapturedStderr()};
    }

    // Declared first so the GUI context exists before any Load or Save touches ImGui::GetStyle().
    ImGuiHeadless gui;
    TempDir temp;
    std::filesystem::path path = temp / "editorstyle.txt";
};

} // namespace

TEST_F(EditorStyleTest, SavedStyleLoadsBackIntoAFreshStyle)
{
    LogCapture log;
    ImGuiStyle& style = ImGui::GetStyle();
    // Scaling moves every size away from its default, so a field the writer or reader skipped
    // would show up in the final text comparison.
    style.ScaleAllSizes(1.5f);
    for (int i = 0; i < ImGuiCol_COUNT; ++i)
        style.Colors[i] = ImVec4(i / 64.0f, 0.125f, 1.0f - i / 64.0f, 0.5f);
    style.WindowBorderSize = 2.5f;
    style.WindowMenuButtonPosition = ImGuiDir_Right;
    style.TabMinWidthForCloseButton = 42.25f;
    style.AntiAliasedLinesUseTex = false;
    // Written with six significant digits as 0.333333, so the loaded value is compared within a
    // tolerance, not exactly.
    style.Alpha = 1.0f / 3.0f; // six significant digits survive
    style.CircleTessellationMaxError = 0.75f;
    const ImGuiStyle saved = style;
    EditorStyle().Save(path.string());
    EXPECT_TRUE(log.Contains("Style saved to: " + path.string(), 2));

    const std::string text = TempDir::ReadFile(path);
    // rfind at position 0 checks the file starts with colour 0: 0 / 64 = 0, then 0.125, 1 - 0 = 1
    // and 0.5.
    EXPECT_EQ(text.rfind("Color 0 0 0.125 1 0.5\n", 0), 0u);
    // A border size of 2.5 appears as the flag WindowBorderEnabled 1, with Alpha on the next line.
    EXPECT_NE(text.find("\nWindowBorderEnabled 1\nAlpha 0.333333\n"), std::string::npos);
    EXPECT_NE(text.find("\nTabCloseButtonMinWidthUnselected 42.25\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), ImGuiCol_COUNT + 38);

    // Reset to defaults first, so each expectation below passes only if the file carried the
    // value.
    style = ImGuiStyle();
    EditorStyle().Load(path.string());
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        EXPECT_EQ(style.Colors[i].x, saved.Colors[i].x) << i;
        EXPECT_EQ(style.Colors[i].z, saved.Colors[i].z) << i;
    }
    EXPECT_EQ(style.WindowBorderSize, 2.5f);
    EXPECT_EQ(style.WindowMenuButtonPosition, ImGuiDir_Right);
    EXPECT_EQ(style.TabMinWidthForCloseButton, 42.25f);
    EXPECT_FALSE(style.AntiAliasedLinesUseTex);
    EXPECT_EQ(style.WindowPadding.y, saved.WindowPadding.y);
    EXPECT_NEAR(style.Alpha, 1.0f / 3.0f, 1e-6f);
    // Writing the loaded style gives back the same text, so a saved file is unchanged by a load
    // and save.
    EXPECT_EQ(written(style), text);
}

TEST_F(EditorStyleTest, UnknownAndMissingLinesLoadWhatTheyCan)
{
    const ImGuiStyle before = ImGui::GetStyle();
    // Pins the default border size of 1, so WindowBorderEnabled 0 visibly changes it to 0.
    ASSERT_EQ(before.WindowBorderSize, 1.0f);
    // Lines ending in \r\n load like those ending in \n; colours 53 and -1 and the unknown key are
    // skipped without any message on standard error.
    const auto [out, err] = LoadText("Color 2 0.1 0.2 0.3 0.4\r\n"
                                     "Color 53 1 1 1 1\r\n" // a colour table of another library version
                                     "Color -1 1 1 1 1\n"
                                     "DockingSeparatorSize 2 0.5\n"
                                     "WindowBorderEnabled 0\n"
                                     "FrameRounding 5\n");
    EXPECT_EQ(out, "Style loaded from: " + path.string() + "\n");
    EXPECT_EQ(err, "");

    // Only the three applicable lines differ from the style before the load; colour index 2 is the
    // window background.
    ImGuiStyle expected = before;
    expected.Colors[ImGuiCol_WindowBg] = ImVec4(0.1f, 0.2f, 0.3f, 0.4f);
    expected.WindowBorderSize = 0.0f;
    expected.FrameRounding = 5.0f;
    EXPECT_EQ(written(ImGui::GetStyle()), written(expected));
}

TEST_F(EditorStyleTest, AValueThatIsNotANumberEndsTheReading)
{
    const ImGuiStyle before = ImGui::GetStyle();
    // Reading stops at the x: GrabRounding is applied, ItemSpacing keeps both old parts, and
    // ScrollbarSize after it is never read.
    LoadText("GrabRounding 2\nItemSpacing 3 x\nScrollbarSize 30\n");
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(style.GrabRounding, 2.0f);
    EXPECT_EQ(style.ItemSpacing.x, before.ItemSpacing.x);
    EXPECT_EQ(style.ItemSpacing.y, before.ItemSpacing.y);
    EXPECT_EQ(style.ScrollbarSize, before.ScrollbarSize);
}

TEST_F(EditorStyleTest, ValuesTheGuiCannotDrawWithAreRefused)
{
    const ImGuiStyle before = ImGui::GetStyle();
    // Each of the first five lines is refused and named on standard error in file order, while the
    // valid WindowRounding after them still applies.
    const auto [out, err] = LoadText("Alpha 2\nWindowMinSize 0 50\nWindowMenuButtonPosition 3\n"
                                     "CurveTessellationTol 0\nCircleTessellationMaxError -1\nWindowRounding 7\n");
    EXPECT_NE(err.find("Alpha WindowMinSize WindowMenuButtonPosition CurveTessellationTol CircleTessellationMaxError"),
              std::string::npos)
        << err;
    EXPECT_NE(out.find("Style loaded from: "), std::string::npos);
    ImGuiStyle expected = before;
    expected.WindowRounding = 7.0f;
    EXPECT_EQ(written(ImGui::GetStyle()), written(expected));
    // Drawing two frames after the load shows the refused values left the style usable.
    gui.Frames(2, [] { ImGui::Text("still drawing"); });
}

TEST_F(EditorStyleTest, MissingOrEmptyFile)
{
    const std::string before = written(ImGui::GetStyle());
    testing::internal::CaptureStderr();
    EditorStyle().Load((temp / "absent.txt").string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error! Could not open style file: " + (temp / "absent.txt").string() + "\n");
    // A FIFO in the style file's place is refused, never waited on.
    TempDir::MakeFifo(temp / "pipe.txt");
    testing::internal::CaptureStderr();
    // Load reports the FIFO on standard error and returns instead of blocking on a pipe with no
    // writer.
    EditorStyle().Load((temp / "pipe.txt").string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error! Could not open style file: " + (temp / "pipe.txt").string() + " (it is not a regular file)\n");

    // An empty file still counts as loaded and changes nothing.
    const auto [out, err] = LoadText("");
    EXPECT_EQ(out, "Style loaded from: " + path.string() + "\n");
    EXPECT_EQ(written(ImGui::GetStyle()), before);

    LogCapture log;
    testing::internal::CaptureStderr();
    // A folder that does not exist makes the file unopenable; Save reports it and logs no success
    // message.
    EditorStyle().Save((temp / "no-such-folder" / "style.txt").string());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not open style file for writing: "),
              std::string::npos);
    EXPECT_FALSE(log.Contains("Style saved to"));
}

TEST_F(EditorStyleTest, NumbersUseAPointWhateverTheGlobalLocale)
{
    // locale::global returns the old global locale, which is restored right after Save and Load so
    // later tests run under it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ImGui::GetStyle().Alpha = 0.5f;
    EditorStyle().Save(path.string());
    ImGui::GetStyle().Alpha = 1.0f;
    EditorStyle().Load(path.string());
    std::locale::global(previous);
    // The file still holds 0.5 with a point, so Save and Load both ignore the global locale.
    EXPECT_NE(TempDir::ReadFile(path).find("\nAlpha 0.5\n"), std::string::npos);
    EXPECT_EQ(ImGui::GetStyle().Alpha, 0.5f);
}

TEST_F(EditorStyleTest, SeedFileSetsEveryKeyInWriterForm)
{
    // CORVANTIS_SOURCE_DIR points at the source tree, so the seed file is read where it is kept,
    // not from a build copy.
    const std::string seed =
        TempDir::ReadFile(std::filesystem::path(CORVANTIS_SOURCE_DIR) / "res/config/editorstyle.txt");
    std::istringstream in(seed);
    ImGuiStyle style;
    // Read returns an empty string for the seed, and the style it fills writes back byte for byte,
    // so the seed has every key in the writer's order and number format.
    EXPECT_EQ(EditorStyle::Read(in, style), "");
    EXPECT_EQ(written(style), seed);
}
