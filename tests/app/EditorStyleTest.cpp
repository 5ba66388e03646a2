#include "app/EditorStyle.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <sstream>

namespace {

std::string written(const ImGuiStyle& style)
{
    std::ostringstream out;
    EditorStyle::Write(out, style);
    return out.str();
}

// A global locale whose numbers use a decimal comma, as many users' locales do.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

class EditorStyleTest : public testing::Test {
protected:
    // Loads a file of the given text into the GUI context's style; what went to
    // standard output and standard error.
    std::pair<std::string, std::string> LoadText(const std::string& text)
    {
        TempDir::WriteFile(path, text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EditorStyle().Load(path.string());
        std::string out = testing::internal::GetCapturedStdout();
        return {out, testing::internal::GetCapturedStderr()};
    }

    ImGuiHeadless gui;
    TempDir temp;
    std::filesystem::path path = temp / "editorstyle.txt";
};

} // namespace

TEST_F(EditorStyleTest, SavedStyleLoadsBackIntoAFreshStyle)
{
    LogCapture log;
    ImGuiStyle& style = ImGui::GetStyle();
    style.ScaleAllSizes(1.5f);
    for (int i = 0; i < ImGuiCol_COUNT; ++i)
        style.Colors[i] = ImVec4(i / 64.0f, 0.125f, 1.0f - i / 64.0f, 0.5f);
    style.WindowBorderSize = 2.5f;
    style.WindowMenuButtonPosition = ImGuiDir_Right;
    style.TabMinWidthForCloseButton = 42.25f;
    style.AntiAliasedLinesUseTex = false;
    style.Alpha = 1.0f / 3.0f; // six significant digits survive
    style.CircleTessellationMaxError = 0.75f;
    const ImGuiStyle saved = style;
    EditorStyle().Save(path.string());
    EXPECT_TRUE(log.Contains("Style saved to: " + path.string(), 2));

    const std::string text = TempDir::ReadFile(path);
    EXPECT_EQ(text.rfind("Color 0 0 0.125 1 0.5\n", 0), 0u);
    EXPECT_NE(text.find("\nWindowBorderEnabled 1\nAlpha 0.333333\n"), std::string::npos);
    EXPECT_NE(text.find("\nTabCloseButtonMinWidthUnselected 42.25\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), ImGuiCol_COUNT + 38);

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
    EXPECT_EQ(written(style), text);
}

TEST_F(EditorStyleTest, UnknownAndMissingLinesLoadWhatTheyCan)
{
    const ImGuiStyle before = ImGui::GetStyle();
    ASSERT_EQ(before.WindowBorderSize, 1.0f);
    const auto [out, err] = LoadText("Color 2 0.1 0.2 0.3 0.4\r\n"
                                     "Color 53 1 1 1 1\r\n" // a colour table of another library version
                                     "Color -1 1 1 1 1\n"
                                     "DockingSeparatorSize 2 0.5\n"
                                     "WindowBorderEnabled 0\n"
                                     "FrameRounding 5\n");
    EXPECT_EQ(out, "Style loaded from: " + path.string() + "\n");
    EXPECT_EQ(err, "");

    ImGuiStyle expected = before;
    expected.Colors[ImGuiCol_WindowBg] = ImVec4(0.1f, 0.2f, 0.3f, 0.4f);
    expected.WindowBorderSize = 0.0f;
    expected.FrameRounding = 5.0f;
    EXPECT_EQ(written(ImGui::GetStyle()), written(expected));
}

TEST_F(EditorStyleTest, AValueThatIsNotANumberEndsTheReading)
{
    const ImGuiStyle before = ImGui::GetStyle();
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
    const auto [out, err] = LoadText("Alpha 2\nWindowMinSize 0 50\nWindowMenuButtonPosition 3\n"
                                     "CurveTessellationTol 0\nCircleTessellationMaxError -1\nWindowRounding 7\n");
    EXPECT_NE(err.find("Alpha WindowMinSize WindowMenuButtonPosition CurveTessellationTol CircleTessellationMaxError"),
              std::string::npos)
        << err;
    EXPECT_NE(out.find("Style loaded from: "), std::string::npos);
    ImGuiStyle expected = before;
    expected.WindowRounding = 7.0f;
    EXPECT_EQ(written(ImGui::GetStyle()), written(expected));
    gui.Frames(2, [] { ImGui::Text("still drawing"); });
}

// Every number is checked against its field's sane range before it reaches the
// GUI library: values far outside (which overflowed or tripped the library's
// checks) keep the previous ones and are named on standard error.
TEST_F(EditorStyleTest, NumbersOutsideTheirFieldsRangeKeepThePreviousValues)
{
    const struct {
        const char* line;
        const char* refused;
    } cases[] = {
        {"WindowRounding 3e38", "WindowRounding"},  {"FramePadding -1e30 4", "FramePadding"},
        {"ItemSpacing 8 1e9", "ItemSpacing"},       {"WindowBorderSize -1", "WindowBorderSize"},
        {"WindowMinSize 1e7 32", "WindowMinSize"},  {"ScrollbarSize 3.4e38", "ScrollbarSize"},
        {"DisabledAlpha 1.5", "DisabledAlpha"},     {"WindowTitleAlign 0.5 2", "WindowTitleAlign"},
        {"MouseCursorScale 0", "MouseCursorScale"}, {"CurveTessellationTol 1e30", "CurveTessellationTol"},
        {"Color 2 0.5 1e30 0 1", "Color 2"},        {"Color 4 -0.5 0 0 1", "Color 4"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        ImGui::GetStyle() = ImGuiStyle();
        const std::string before = written(ImGui::GetStyle());
        const auto [out, err] = LoadText(std::string(test.line) + "\nGrabRounding 3\n");
        EXPECT_NE(err.find(std::string("kept the previous ones for: ") + test.refused + "\n"), std::string::npos)
            << err;
        ImGuiStyle expected;
        expected.GrabRounding = 3.0f;
        EXPECT_EQ(written(ImGui::GetStyle()), written(expected));
        gui.Frames(2, [] {
            ImGui::Begin("Panel");
            ImGui::Button("Draws");
            ImGui::End();
        });
    }
    // The largest float is the library's own "never" for the close button.
    LoadText("TabCloseButtonMinWidthUnselected 3.40282e+38\n");
    EXPECT_GT(ImGui::GetStyle().TabMinWidthForCloseButton, 3e38f);
}

// A file whose colours run to index 61 was written with the newer library's table
// of 62 colours: each colour lands where its name is in this version's table
// (renamed ones included); those this version lacks are skipped. Saving writes
// this version's table again.
TEST_F(EditorStyleTest, TheNewerColourTableIsReadByColourName)
{
    const auto shade = [](int newerIndex) { return static_cast<float>(newerIndex + 1) / 64.0f; };
    std::string text;
    for (int i = 0; i < 62; ++i)
        text += "Color " + std::to_string(i) + " " + std::to_string(shade(i)) + " 0 0 1\n";
    text += "WindowBorderEnabled 0\n";
    for (int i = 0; i < ImGuiCol_COUNT; ++i)
        ImGui::GetStyle().Colors[i] = ImVec4(0.0f, 1.0f, 1.0f, 1.0f);
    const auto [out, err] = LoadText(text);
    EXPECT_EQ(err, "");

    const ImGuiStyle& style = ImGui::GetStyle();
    // Same name and place, same name at another place, and renamed.
    const std::pair<ImGuiCol_, int> expected[] = {
        {ImGuiCol_Text, 0},
        {ImGuiCol_ResizeGripActive, 32},
        {ImGuiCol_Tab, 35},
        {ImGuiCol_TabHovered, 34},
        {ImGuiCol_TabActive, 36},
        {ImGuiCol_TabUnfocused, 38},
        {ImGuiCol_TabUnfocusedActive, 39},
        {ImGuiCol_PlotLines, 43},
        {ImGuiCol_TableRowBgAlt, 51},
        {ImGuiCol_TextSelectedBg, 53},
        {ImGuiCol_DragDropTarget, 55},
        {ImGuiCol_NavHighlight, 58},
        {ImGuiCol_ModalWindowDimBg, 61},
    };
    for (const auto& [current, newer] : expected)
        EXPECT_FLOAT_EQ(style.Colors[current].x, shade(newer)) << ImGui::GetStyleColorName(current);
    for (int i = 0; i < ImGuiCol_COUNT; ++i)
        EXPECT_EQ(style.Colors[i].y, 0.0f) << "not set: " << ImGui::GetStyleColorName(i);
    EXPECT_EQ(style.WindowBorderSize, 0.0f);

    EditorStyle().Save(path.string());
    const std::string saved = TempDir::ReadFile(path);
    EXPECT_NE(saved.find("\nColor 52 "), std::string::npos);
    EXPECT_EQ(saved.find("\nColor 53 "), std::string::npos);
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
    EditorStyle().Load((temp / "pipe.txt").string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error! Could not open style file: " + (temp / "pipe.txt").string() + " (it is not a regular file)\n");

    const auto [out, err] = LoadText("");
    EXPECT_EQ(out, "Style loaded from: " + path.string() + "\n");
    EXPECT_EQ(written(ImGui::GetStyle()), before);

    LogCapture log;
    testing::internal::CaptureStderr();
    EditorStyle().Save((temp / "no-such-folder" / "style.txt").string());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not open style file for writing: "),
              std::string::npos);
    EXPECT_FALSE(log.Contains("Style saved to"));
}

TEST_F(EditorStyleTest, NumbersUseAPointWhateverTheGlobalLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ImGui::GetStyle().Alpha = 0.5f;
    EditorStyle().Save(path.string());
    ImGui::GetStyle().Alpha = 1.0f;
    EditorStyle().Load(path.string());
    std::locale::global(previous);
    EXPECT_NE(TempDir::ReadFile(path).find("\nAlpha 0.5\n"), std::string::npos);
    EXPECT_EQ(ImGui::GetStyle().Alpha, 0.5f);
}

TEST_F(EditorStyleTest, SeedFileSetsEveryKeyInWriterForm)
{
    const std::string seed =
        TempDir::ReadFile(std::filesystem::path(CORVANTIS_SOURCE_DIR) / "res/config/editorstyle.txt");
    std::istringstream in(seed);
    ImGuiStyle style;
    EXPECT_EQ(EditorStyle::Read(in, style), "");
    EXPECT_EQ(written(style), seed);
}
