#include "app/EditorStyle.h"

#include "app/DocumentWriter.h"
#include "app/StyleColorMap.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

using Corvantis::DocumentWriter;

namespace {

using FieldMember = std::variant<float ImGuiStyle::*, ImVec2 ImGuiStyle::*, bool ImGuiStyle::*, int ImGuiStyle::*>;

struct StyleField {
    const char* key;
    FieldMember member;
    // Every number of the field read from a file must lie in [low, high]; true and
    // false have no range.
    float low = 0.0f;
    float high = 0.0f;
};

constexpr const char* ColorKey = "Color";
constexpr const char* BorderEnabledKey = "WindowBorderEnabled";

// Paddings, spacings, roundings and sizes in pixels: far more than any style
// needs, also scaled up for a dense display, and far from where the GUI
// library's arithmetic overflows.
constexpr float Pixels = 256.0f;

// The keys after the colours and "WindowBorderEnabled", in the order written.
const StyleField Fields[] = {
    {"Alpha", &ImGuiStyle::Alpha, 0.0f, 1.0f},
    {"DisabledAlpha", &ImGuiStyle::DisabledAlpha, 0.0f, 1.0f},
    {"WindowPadding", &ImGuiStyle::WindowPadding, 0.0f, Pixels},
    {"WindowRounding", &ImGuiStyle::WindowRounding, 0.0f, Pixels},
    {"WindowBorderSize", &ImGuiStyle::WindowBorderSize, 0.0f, Pixels},
    {"WindowMinSize", &ImGuiStyle::WindowMinSize, 1.0f, 4096.0f},
    {"WindowTitleAlign", &ImGuiStyle::WindowTitleAlign, 0.0f, 1.0f},
    // No button, or on the left or right (ImGuiDir_None, _Left, _Right).
    {"WindowMenuButtonPosition", &ImGuiStyle::WindowMenuButtonPosition, -1.0f, 1.0f},
    {"ChildRounding", &ImGuiStyle::ChildRounding, 0.0f, Pixels},
    {"ChildBorderSize", &ImGuiStyle::ChildBorderSize, 0.0f, Pixels},
    {"PopupRounding", &ImGuiStyle::PopupRounding, 0.0f, Pixels},
    {"PopupBorderSize", &ImGuiStyle::PopupBorderSize, 0.0f, Pixels},
    {"FramePadding", &ImGuiStyle::FramePadding, 0.0f, Pixels},
    {"FrameRounding", &ImGuiStyle::FrameRounding, 0.0f, Pixels},
    {"FrameBorderSize", &ImGuiStyle::FrameBorderSize, 0.0f, Pixels},
    {"ItemSpacing", &ImGuiStyle::ItemSpacing, 0.0f, Pixels},
    {"ItemInnerSpacing", &ImGuiStyle::ItemInnerSpacing, 0.0f, Pixels},
    {"CellPadding", &ImGuiStyle::CellPadding, 0.0f, Pixels},
    {"TouchExtraPadding", &ImGuiStyle::TouchExtraPadding, 0.0f, Pixels},
    {"IndentSpacing", &ImGuiStyle::IndentSpacing, 0.0f, Pixels},
    {"ColumnsMinSpacing", &ImGuiStyle::ColumnsMinSpacing, 0.0f, Pixels},
    {"ScrollbarSize", &ImGuiStyle::ScrollbarSize, 0.0f, Pixels},
    {"ScrollbarRounding", &ImGuiStyle::ScrollbarRounding, 0.0f, Pixels},
    {"GrabMinSize", &ImGuiStyle::GrabMinSize, 0.0f, Pixels},
    {"GrabRounding", &ImGuiStyle::GrabRounding, 0.0f, Pixels},
    {"LogSliderDeadzone", &ImGuiStyle::LogSliderDeadzone, 0.0f, Pixels},
    {"TabRounding", &ImGuiStyle::TabRounding, 0.0f, Pixels},
    {"TabBorderSize", &ImGuiStyle::TabBorderSize, 0.0f, Pixels},
    // The library's "never on an unselected tab" is the largest float.
    {"TabCloseButtonMinWidthUnselected", &ImGuiStyle::TabMinWidthForCloseButton, 0.0f, FLT_MAX},
    {"DisplayWindowPadding", &ImGuiStyle::DisplayWindowPadding, 0.0f, Pixels},
    {"DisplaySafeAreaPadding", &ImGuiStyle::DisplaySafeAreaPadding, 0.0f, Pixels},
    {"MouseCursorScale", &ImGuiStyle::MouseCursorScale, 0.1f, 16.0f},
    {"AntiAliasedLines", &ImGuiStyle::AntiAliasedLines},
    {"AntiAliasedLinesUseTex", &ImGuiStyle::AntiAliasedLinesUseTex},
    {"AntiAliasedFill", &ImGuiStyle::AntiAliasedFill},
    // The library stops on a tolerance of 0; tiny ones only cost segments.
    {"CurveTessellationTol", &ImGuiStyle::CurveTessellationTol, 0.01f, 100.0f},
    {"CircleTessellationMaxError", &ImGuiStyle::CircleTessellationMaxError, 0.01f, 100.0f},
};

const StyleField* findField(std::string_view key)
{
    for (const StyleField& field : Fields)
        if (key == field.key)
            return &field;
    return nullptr;
}

void writeValue(std::ostream& out, float value) { out << ' ' << value; }
void writeValue(std::ostream& out, ImVec2 value) { out << ' ' << value.x << ' ' << value.y; }
void writeValue(std::ostream& out, bool value) { out << ' ' << (value ? 1 : 0); }
void writeValue(std::ostream& out, int value) { out << ' ' << value; }

// Values are read into temporaries: a failed extraction stores 0, which must not
// reach the style.
template <class T>
bool readNumber(std::istream& in, T& value)
{
    T read{};
    if (!(in >> read))
        return false;
    value = read;
    return true;
}
bool readValue(std::istream& in, float& value) { return readNumber(in, value); }
bool readValue(std::istream& in, int& value) { return readNumber(in, value); }
bool readValue(std::istream& in, ImVec2& value)
{
    ImVec2 read;
    if (!(in >> read.x >> read.y))
        return false;
    value = read;
    return true;
}
bool readValue(std::istream& in, bool& value)
{
    int read = 0;
    if (!(in >> read))
        return false;
    value = read != 0;
    return true;
}

bool inRange(float value, float low, float high) { return value >= low && value <= high; }
bool inRange(int value, float low, float high) { return inRange(static_cast<float>(value), low, high); }
bool inRange(ImVec2 value, float low, float high) { return inRange(value.x, low, high) && inRange(value.y, low, high); }
bool inRange(bool, float, float) { return true; }
bool inRange(const ImVec4& color)
{
    return inRange(ImVec2(color.x, color.y), 0.0f, 1.0f) && inRange(ImVec2(color.z, color.w), 0.0f, 1.0f);
}

bool same(float a, float b) { return a == b; }
bool same(int a, int b) { return a == b; }
bool same(bool a, bool b) { return a == b; }
bool same(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// One "Color" line as read: the index as the file numbers it.
struct ColorLine {
    int index;
    ImVec4 color;
};

void readColor(std::istream& in, std::vector<ColorLine>& colors)
{
    ColorLine line{};
    if (in >> line.index >> line.color.x >> line.color.y >> line.color.z >> line.color.w)
        colors.push_back(line);
}

void readBorderEnabled(std::istream& in, ImGuiStyle& style)
{
    int enabled = 0;
    if (in >> enabled)
        style.WindowBorderSize = enabled != 0 ? 1.0f : 0.0f;
}

void addRefused(std::string& refused, const std::string& key)
{
    refused += refused.empty() ? "" : " ";
    refused += key;
}

// A file whose colours run to the newer table's last index was written with that
// table; its colours go where their names are in this version's, and those this
// version lacks are skipped. Any other file numbers colours as this version does.
std::string applyColors(const std::vector<ColorLine>& colors, ImGuiStyle& style)
{
    int highest = -1;
    for (const ColorLine& line : colors)
        highest = std::max(highest, line.index);
    const bool newerTable = highest == StyleColorMap::NewerCount - 1;
    std::string refused;
    for (const ColorLine& line : colors) {
        const int index = newerTable ? StyleColorMap::FromNewer(line.index) : line.index;
        if (index < 0 || index >= ImGuiCol_COUNT)
            continue;
        if (inRange(line.color))
            style.Colors[index] = line.color;
        else
            addRefused(refused, ColorKey + std::string(" ") + std::to_string(line.index));
    }
    return refused;
}

// Values read outside their field's range go back to what they were: the GUI
// library stops on some (its frame checks), overflows on others.
std::string refuseOutOfRange(ImGuiStyle& style, const ImGuiStyle& previous)
{
    std::string refused;
    for (const StyleField& field : Fields) {
        std::visit(
            [&](auto member) {
                if (same(style.*member, previous.*member) || inRange(style.*member, field.low, field.high))
                    return;
                style.*member = previous.*member;
                addRefused(refused, field.key);
            },
            field.member);
    }
    return refused;
}

} // namespace

std::string EditorStyle::Read(std::istream& in, ImGuiStyle& style)
{
    in.imbue(std::locale::classic());
    const ImGuiStyle previous = style;
    std::vector<ColorLine> colors;
    std::string key;
    while (in >> key) {
        if (key == ColorKey) {
            readColor(in, colors);
        } else if (key == BorderEnabledKey) {
            readBorderEnabled(in, style);
        } else if (const StyleField* field = findField(key)) {
            std::visit([&](auto member) { readValue(in, style.*member); }, field->member);
        }
    }
    std::string refused = applyColors(colors, style);
    const std::string fields = refuseOutOfRange(style, previous);
    if (!fields.empty())
        addRefused(refused, fields);
    return refused;
}

void EditorStyle::Write(std::ostream& out, const ImGuiStyle& style)
{
    out.imbue(std::locale::classic());
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        const ImVec4& c = style.Colors[i];
        out << ColorKey << ' ' << i << ' ' << c.x << ' ' << c.y << ' ' << c.z << ' ' << c.w << '\n';
    }
    out << BorderEnabledKey << ' ' << (style.WindowBorderSize > 0.0f ? 1 : 0) << '\n';
    for (const StyleField& field : Fields) {
        out << field.key;
        std::visit([&](auto member) { writeValue(out, style.*member); }, field.member);
        out << '\n';
    }
}

void EditorStyle::Load(const std::string& path)
{
    // Only a regular file: a FIFO in the style file's place must not hang the editor.
    using Corvantis::Platform::FileReader;
    std::string text;
    const FileReader reader;
    const FileReader::Outcome read = reader.ReadDocument(path, text);
    if (read != FileReader::Outcome::Read) {
        std::cerr << "Error! Could not open style file: " << path;
        if (read != FileReader::Outcome::Missing)
            std::cerr << " (" << reader.Explain(read, path, Corvantis::Platform::FileLimits::Document) << ")";
        std::cerr << std::endl;
        return;
    }
    std::istringstream in(text);
    const std::string refused = Read(in, ImGui::GetStyle());
    if (!refused.empty())
        std::cerr << "Style file " << path << " has unusable values, kept the previous ones for: " << refused
                  << std::endl;
    std::cout << "Style loaded from: " << path << std::endl;
}

void EditorStyle::Save(const std::string& path)
{
    std::ostringstream text;
    Write(text, ImGui::GetStyle());
    if (!DocumentWriter::WriteText(path, text.str())) {
        std::cerr << "Could not open style file for writing: " << path << std::endl;
        return;
    }
    spdlog::info("Style saved to: {}", path);
}
