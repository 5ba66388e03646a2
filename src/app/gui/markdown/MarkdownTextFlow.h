#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis::GUI {

// How a run of text inside a block is drawn.
struct MarkdownTextStyle {
    bool strong = false;
    bool emphasis = false;
    bool strikethrough = false;
    bool underline = false;
    bool code = false;
    bool link = false;
    bool disabled = false;

    bool operator==(const MarkdownTextStyle&) const = default;
};

// What a click on a run does: the target handed to the link handler, and the
// number that keeps the run's widget ID apart from other links with the same text.
struct MarkdownClick {
    std::string target;
    int ordinal = 0;

    bool operator==(const MarkdownClick&) const = default;
};

// The inline content of one block (text runs, images, hard breaks), laid out into
// word-wrapped lines at the cursor of the current window and drawn there.
class MarkdownTextFlow {
public:
    // The first line's top and height, for markers drawn beside it (list bullets).
    struct FirstLine {
        float top = 0.0f;
        float height = 0.0f;
    };

    void AddText(std::string_view text, const MarkdownTextStyle& style, const std::optional<MarkdownClick>& click);
    void AddImage(ImTextureID texture, ImVec2 size, const std::optional<MarkdownClick>& click);
    void AddLineBreak();

    bool Empty() const { return atoms.empty(); }
    void Clear() { atoms.clear(); }

    // Lays the content out in the width left in the window, draws it with font and
    // moves the cursor below it. Returns the first line's place; clicked receives the
    // target of a run clicked in this frame.
    FirstLine Draw(ImFont* font, std::optional<std::string>& clicked);

private:
    enum class Kind { Text, Image, Break };
    struct Atom {
        Kind kind = Kind::Text;
        std::string text;
        MarkdownTextStyle style;
        std::optional<MarkdownClick> click;
        ImTextureID texture = nullptr;
        ImVec2 size;
    };
    // A part of one atom on one line.
    struct Piece {
        std::size_t atom = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        float x = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0.0f;
        float height = 0.0f;
    };

    std::vector<Line> layout(ImFont* font, float wrapWidth) const;
    void layoutText(std::size_t index, ImFont* font, float wrapWidth, std::vector<Line>& lines) const;
    void place(std::vector<Line>& lines, Piece piece) const;
    float pieceWidth(const Atom& atom, ImFont* font, std::size_t begin, std::size_t end) const;
    void drawPiece(const Piece& piece, ImFont* font, ImVec2 position, float lineHeight,
                   std::optional<std::string>& clicked) const;
    static void drawText(ImDrawList* drawList, ImFont* font, ImVec2 position, ImU32 colour, const Atom& atom,
                         std::string_view text);

    std::vector<Atom> atoms;
};

} // namespace Corvantis::GUI
