#include "app/EditorStyle.h"

#include "app/DocumentWriter.h"
#include "app/platform/FileReader.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string_view>
#include <system_error>
#include <variant>

using Corvantis::DocumentWriter;

namespace {

using FieldMember = std::variant<float ImGuiStyle::*, ImVec2 ImGuiStyle::*, bool ImGuiStyle::*, int ImGuiStyle::*>;

struct StyleField {
    const char* key;
    FieldMember member;
};

constexpr const char* ColorKey = "Color";
constexpr const char* BorderEnabledKey = "WindowBorderEnabled";

// The keys after the colours and "WindowBorderEnabled", in the order written.
const StyleField Fields[] = {
    {"Alpha", &ImGuiStyle::Alpha},
    {"DisabledAlpha", &ImGuiStyle::DisabledAlpha},
    {"WindowPadding", &ImGuiStyle::WindowPadding},
    {"WindowRounding", &ImGuiStyle::WindowRounding},
    {"WindowBorderSize", &ImGuiStyle::WindowBorderSize},
    {"WindowMinSize", &ImGuiStyle::WindowMinSize},
    {"WindowTitleAlign", &ImGuiStyle::WindowTitleAlign},
    {"WindowMenuButtonPosition", &ImGuiStyle::WindowMenuButtonPosition},
    {"ChildRounding", &ImGuiStyle::ChildRounding},
    {"ChildBorderSize", &ImGuiStyle::ChildBorderSize},
    {"PopupRounding", &ImGuiStyle::PopupRounding},
    {"PopupBorderSize", &ImGuiStyle::PopupBorderSize},
    {"FramePadding", &ImGuiStyle::FramePadding},
    {"FrameRounding", &ImGuiStyle::FrameRounding},
    {"FrameBorderSize", &ImGuiStyle::FrameBorderSize},
    {"ItemSpacing", &ImGuiStyle::ItemSpacing},
    {"ItemInnerSpacing", &ImGuiStyle::ItemInnerSpacing},
    {"CellPadding", &ImGuiStyle::CellPadding},
    {"TouchExtraPadding", &ImGuiStyle::TouchExtraPadding},
    {"IndentSpacing", &ImGuiStyle::IndentSpacing},
    {"ColumnsMinSpacing", &ImGuiStyle::ColumnsMinSpacing},
    {"ScrollbarSize", &ImGuiStyle::ScrollbarSize},
    {"ScrollbarRounding", &ImGuiStyle::ScrollbarRounding},
    {"GrabMinSize", &ImGuiStyle::GrabMinSize},
    {"GrabRounding", &ImGuiStyle::GrabRounding},
    {"LogSliderDeadzone", &ImGuiStyle::LogSliderDeadzone},
    {"TabRounding", &ImGuiStyle::TabRounding},
    {"TabBorderSize", &ImGuiStyle::TabBorderSize},
    {"TabCloseButtonMinWidthUnselected", &ImGuiStyle::TabMinWidthForCloseButton},
    {"DisplayWindowPadding", &ImGuiStyle::DisplayWindowPadding},
    {"DisplaySafeAreaPadding", &ImGuiStyle::DisplaySafeAreaPadding},
    {"MouseCursorScale", &ImGuiStyle::MouseCursorScale},
    {"AntiAliasedLines", &ImGuiStyle::AntiAliasedLines},
    {"AntiAliasedLinesUseTex", &ImGuiStyle::AntiAliasedLinesUseTex},
    {"AntiAliasedFill", &ImGuiStyle::AntiAliasedFill},
    {"CurveTessellationTol", &ImGuiStyle::CurveTessellationTol},
    {"CircleTessellationMaxError", &ImGuiStyle::CircleTessellationMaxError},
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

void readColor(std::istream& in, ImGuiStyle& style)
{
    int index = 0;
    ImVec4 color;
    if (!(in >> index >> color.x >> color.y >> color.z >> color.w))
        return;
    if (index >= 0 && index < ImGuiCol_COUNT)
        style.Colors[index] = color;
}

void readBorderEnabled(std::istream& in, ImGuiStyle& style)
{
    int enabled = 0;
    if (in >> enabled)
        style.WindowBorderSize = enabled != 0 ? 1.0f : 0.0f;
}

// The GUI library stops on these values in its frame checks; a hand-edited file
// must not take the editor down with it.
template <class Valid, class Field>
void keepIfInvalid(std::string& refused, const char* key, Field& field, const Field& previous, Valid valid)
{
    if (valid(field))
        return;
    field = previous;
    refused += refused.empty() ? "" : " ";
    refused += key;
}

std::string refuseUnusableValues(ImGuiStyle& style, const ImGuiStyle& previous)
{
    std::string refused;
    keepIfInvalid(refused, "Alpha", style.Alpha, previous.Alpha, [](float a) { return a >= 0.0f && a <= 1.0f; });
    keepIfInvalid(refused, "WindowMinSize", style.WindowMinSize, previous.WindowMinSize,
                  [](ImVec2 size) { return size.x >= 1.0f && size.y >= 1.0f; });
    keepIfInvalid(refused, "WindowMenuButtonPosition", style.WindowMenuButtonPosition,
                  previous.WindowMenuButtonPosition,
                  [](int dir) { return dir == ImGuiDir_None || dir == ImGuiDir_Left || dir == ImGuiDir_Right; });
    keepIfInvalid(refused, "CurveTessellationTol", style.CurveTessellationTol, previous.CurveTessellationTol,
                  [](float tol) { return tol > 0.0f; });
    keepIfInvalid(refused, "CircleTessellationMaxError", style.CircleTessellationMaxError,
                  previous.CircleTessellationMaxError, [](float error) { return error > 0.0f; });
    return refused;
}

} // namespace

std::string EditorStyle::Read(std::istream& in, ImGuiStyle& style)
{
    in.imbue(std::locale::classic());
    const ImGuiStyle previous = style;
    std::string key;
    while (in >> key) {
        if (key == ColorKey) {
            readColor(in, style);
        } else if (key == BorderEnabledKey) {
            readBorderEnabled(in, style);
        } else if (const StyleField* field = findField(key)) {
            std::visit([&](auto member) { readValue(in, style.*member); }, field->member);
        }
    }
    return refuseUnusableValues(style, previous);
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
    const FileReader::Outcome read = FileReader().Read(path, FileReader::Links::Follow, text);
    if (read != FileReader::Outcome::Read) {
        std::cerr << "Error! Could not open style file: " << path;
        if (read != FileReader::Outcome::Missing)
            std::cerr << " (" << FileReader::Describe(read) << ")";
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
