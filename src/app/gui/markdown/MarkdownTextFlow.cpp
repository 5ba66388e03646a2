/*
 * Collects one block's inline content as atoms and draws it as word-wrapped lines at the window
 * cursor. AddText joins a run to the previous atom when its style and click are equal. AddImage
 * and AddLineBreak always add a new atom. Draw calls layout, which walks the atoms into Lines of
 * Pieces; each piece is a byte range of one atom with an x offset on its line. Only lines that
 * meet the clip rectangle are drawn, through drawPiece and drawText, and a dummy item then
 * reserves the whole area so the cursor ends below the block. Strong and emphasis have no fonts of
 * their own: strong text is drawn twice and emphasis is made by shearing the glyph vertices.
 */
#include "app/gui/markdown/MarkdownTextFlow.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace Corvantis::GUI {

namespace {
// Room on each side of a code run inside its filled background; drawPiece also uses it as the
// background's corner rounding.
constexpr float CodePadding = 3.0f;
// Emphasis has no font of its own: glyphs are slanted by this much of their height.
constexpr float EmphasisSlant = 0.2f;

// Returns text.size() rather than npos when no space follows, so the result can be used directly
// as a range end; for "ab cd" from 0 it gives 2.
std::size_t nextSpace(const std::string& text, std::size_t from)
{
    const auto found = text.find(' ', from);
    return found == std::string::npos ? text.size() : found;
}

// Same end-of-text rule: for "  x" from 0 it gives 2, and for text that is only spaces it gives
// text.size().
std::size_t nextNonSpace(const std::string& text, std::size_t from)
{
    const auto found = text.find_first_not_of(' ', from);
    return found == std::string::npos ? text.size() : found;
}

ImU32 linkColour()
{
    // The style's accent colour, opaque, so links stand out in any theme.
    ImVec4 colour = ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered);
    colour.w = 1.0f;
    return ImGui::GetColorU32(colour);
}
} // namespace

void MarkdownTextFlow::AddText(std::string_view text, const MarkdownTextStyle& style,
                               const std::optional<MarkdownClick>& click)
{
    // An empty run adds nothing, so it never splits two runs that could otherwise be joined.
    if (text.empty())
        return;
    // Text the parser delivers in several events becomes one atom when style and click match, so
    // layout wraps across those pieces and a word split between events is measured as one word.
    if (!atoms.empty() && atoms.back().kind == Kind::Text && atoms.back().style == style &&
        atoms.back().click == click) {
        atoms.back().text.append(text);
    } else {
        Atom atom;
        atom.text = std::string(text);
        atom.style = style;
        atom.click = click;
        atoms.push_back(std::move(atom));
    }
    // Lines are made by the layout alone.
    std::replace(atoms.back().text.begin(), atoms.back().text.end(), '\n', ' ');
}

// An image atom carries no text; layout uses its size both for the fit test and for its piece's
// width and height.
void MarkdownTextFlow::AddImage(ImTextureID texture, ImVec2 size, const std::optional<MarkdownClick>& click)
{
    Atom atom;
    atom.kind = Kind::Image;
    atom.texture = texture;
    atom.size = size;
    atom.click = click;
    atoms.push_back(std::move(atom));
}

// A break atom has no content; layout only starts a new line for it.
void MarkdownTextFlow::AddLineBreak()
{
    Atom atom;
    atom.kind = Kind::Break;
    atoms.push_back(std::move(atom));
}

// If the window skips items or nothing was added, nothing is laid out and a zero FirstLine is
// returned.
MarkdownTextFlow::FirstLine MarkdownTextFlow::Draw(ImFont* font, std::optional<std::string>& clicked)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems || atoms.empty())
        return {};
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The wrap width is at least one font size, so a very narrow window still lets each cut of an
    // over-long word take at least one glyph.
    const float wrapWidth = std::max(ImGui::GetContentRegionAvail().x, font->FontSize);
    const std::vector<Line> lines = layout(font, wrapWidth);

    float y = origin.y;
    float width = 0.0f;
    for (const Line& line : lines) {
        // Lines outside the visible part are laid out (they take room) but not drawn.
        if (y + line.height >= window->ClipRect.Min.y && y <= window->ClipRect.Max.y) {
            for (const Piece& piece : line.pieces)
                drawPiece(piece, font, ImVec2(origin.x + piece.x, y), line.height, clicked);
        }
        y += line.height;
        width = std::max(width, line.width);
    }
    // Going back to the origin and adding a dummy of the laid-out size moves the cursor below the
    // block and grows the window's content area by the lines that were not drawn too.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, y - origin.y));
    // front() is valid because layout always starts with one line.
    return {origin.y, lines.front().height};
}

// Greedy layout into the given width. An image goes onto a new line when it does not fit beside
// what is already there; on an empty line it is placed even if it is wider than the wrap width.
std::vector<MarkdownTextFlow::Line> MarkdownTextFlow::layout(ImFont* font, float wrapWidth) const
{
    std::vector<Line> lines(1);
    for (std::size_t index = 0; index < atoms.size(); ++index) {
        const Atom& atom = atoms[index];
        switch (atom.kind) {
        case Kind::Break: lines.emplace_back(); break;
        case Kind::Image:
            if (!lines.back().pieces.empty() && lines.back().width + atom.size.x > wrapWidth)
                lines.emplace_back();
            place(lines, Piece{index, 0, 0, 0.0f, atom.size.x, atom.size.y});
            break;
        case Kind::Text: layoutText(index, font, wrapWidth, lines); break;
        }
    }
    // An empty line (a break after a break) is one line of text high.
    for (Line& line : lines)
        line.height = std::max(line.height, font->FontSize);
    return lines;
}

// At a line start, leading spaces are dropped. A token is then the word plus the spaces after it,
// but only the part up to the word's end is tested against the width, so trailing spaces never
// force a wrap. Example: with room for "one" only, "one two" gives [0,4) on the first line; "two"
// then fails the fit test, a new line opens, and [4,7) is placed there.
void MarkdownTextFlow::layoutText(std::size_t index, ImFont* font, float wrapWidth, std::vector<Line>& lines) const
{
    const Atom& atom = atoms[index];
    const std::string& text = atom.text;
    // Code runs are tested with both paddings added, since place widens a new code piece by the
    // same amount.
    const float padding = atom.style.code ? 2.0f * CodePadding : 0.0f;
    std::size_t position = 0;
    while (position < text.size()) {
        const bool lineStart = lines.back().pieces.empty();
        if (lineStart) {
            position = nextNonSpace(text, position);
            if (position == text.size())
                return;
        }
        // One word with the spaces before and after it.
        const std::size_t wordEnd = nextSpace(text, nextNonSpace(text, position));
        const std::size_t tokenEnd = nextNonSpace(text, wordEnd);
        const float wordWidth = pieceWidth(atom, font, position, wordEnd) + padding;
        // The continue retries the same position on the fresh line, where it counts as a line
        // start.
        if (!lineStart && lines.back().width + wordWidth > wrapWidth) {
            lines.emplace_back();
            continue;
        }
        if (lineStart && wordWidth > wrapWidth) {
            // A word wider than a whole line is cut where the line ends.
            const char* begin = text.data() + position;
            // The cut is searched in the width left after the code padding. If not even one glyph
            // fits, one whole UTF-8 character (at least one byte) is taken, so the loop always
            // moves forward.
            const char* cut = font->CalcWordWrapPositionA(1.0f, begin, text.data() + wordEnd, wrapWidth - padding);
            if (cut <= begin) {
                unsigned int codepoint = 0;
                cut = begin + std::max(1, ImTextCharFromUtf8(&codepoint, begin, text.data() + wordEnd));
            }
            const auto cutAt = static_cast<std::size_t>(cut - text.data());
            place(lines, Piece{index, position, cutAt, 0.0f, pieceWidth(atom, font, position, cutAt), font->FontSize});
            position = cutAt;
            // Whatever remains of the word starts the next line, and the next pass sees it as a
            // line start.
            if (position < wordEnd)
                lines.emplace_back();
            continue;
        }
        // The trailing spaces are placed with the word, so the line width and the next piece's x
        // include them.
        place(lines,
              Piece{index, position, tokenEnd, 0.0f, pieceWidth(atom, font, position, tokenEnd), font->FontSize});
        position = tokenEnd;
    }
}

// A piece that continues the previous piece of the same text atom is merged into it, so a run on
// one line is drawn with one AddText call and one code background. Any other piece starts at the
// current line width, and a code piece is widened by its padding once, at creation.
void MarkdownTextFlow::place(std::vector<Line>& lines, Piece piece) const
{
    Line& line = lines.back();
    const Atom& atom = atoms[piece.atom];
    if (!line.pieces.empty() && line.pieces.back().atom == piece.atom && atom.kind == Kind::Text &&
        line.pieces.back().end == piece.begin) {
        line.pieces.back().end = piece.end;
        line.pieces.back().width += piece.width;
    } else {
        if (atom.style.code && atom.kind == Kind::Text)
            piece.width += 2.0f * CodePadding;
        piece.x = line.width;
        line.pieces.push_back(piece);
    }
    // The line width is always the right edge of the last piece, whether that piece was merged or
    // newly added.
    line.width = line.pieces.back().x + line.pieces.back().width;
    line.height = std::max(line.height, piece.height);
}

// Measured at the font's own size with no wrap limit, so the result is the plain advance of the
// byte range.
float MarkdownTextFlow::pieceWidth(const Atom& atom, ImFont* font, std::size_t begin, std::size_t end) const
{
    const char* text = atom.text.data();
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text + begin, text + end).x;
}

// Clickable pieces become items whose ID comes from the click ordinal pushed onto the ID stack
// plus the piece's text, or the target for images. ButtonBehavior reports the click, and clicked
// takes the target.
void MarkdownTextFlow::drawPiece(const Piece& piece, ImFont* font, ImVec2 position, float lineHeight,
                                 std::optional<std::string>& clicked) const
{
    const Atom& atom = atoms[piece.atom];
    const std::string_view text = std::string_view(atom.text).substr(piece.begin, piece.end - piece.begin);
    // Runs of different heights on one line share its bottom.
    const ImVec2 min(position.x, position.y + lineHeight - piece.height);
    const ImRect rect(min, ImVec2(min.x + piece.width, min.y + piece.height));

    bool hovered = false;
    if (atom.click) {
        ImGui::PushID(atom.click->ordinal);
        const std::string_view label = atom.kind == Kind::Image ? std::string_view(atom.click->target) : text;
        const ImGuiID id = ImGui::GetID(label.data(), label.data() + label.size());
        bool held = false;
        if (ImGui::ItemAdd(rect, id) && ImGui::ButtonBehavior(rect, id, &hovered, &held))
            clicked = atom.click->target;
        if (hovered)
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::PopID();
    }

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    if (atom.kind == Kind::Image) {
        // Textures are stored bottom row first.
        drawList->AddImage(atom.texture, rect.Min, rect.Max, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
        return;
    }

    ImVec2 textPosition = rect.Min;
    // The background fills the whole padded rect, and the glyphs start one padding in from its
    // left edge.
    if (atom.style.code) {
        drawList->AddRectFilled(rect.Min, rect.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), CodePadding);
        textPosition.x += CodePadding;
    }
    // When several styles apply, link colour wins over disabled, and disabled wins over normal
    // text.
    const ImU32 colour = atom.style.link ? linkColour()
        : atom.style.disabled            ? ImGui::GetColorU32(ImGuiCol_TextDisabled)
                                         : ImGui::GetColorU32(ImGuiCol_Text);
    drawText(drawList, font, textPosition, colour, atom, text);

    // Measured again without padding, so strike and underline lines cover only the glyphs.
    const float textWidth =
        font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    if (atom.style.strikethrough) {
        // The strike line sits 55% of the font size below the text's top, floored to a whole
        // pixel.
        const float middle = std::floor(textPosition.y + font->FontSize * 0.55f);
        drawList->AddLine(ImVec2(textPosition.x, middle), ImVec2(textPosition.x + textWidth, middle), colour);
    }
    // Hovering a link underlines it even when the run is not underlined.
    if (atom.style.underline || (atom.style.link && hovered)) {
        const float baseline = std::floor(textPosition.y + font->Ascent + 1.0f);
        drawList->AddLine(ImVec2(textPosition.x, baseline), ImVec2(textPosition.x + textWidth, baseline), colour);
    }
}

// Only vertices this call adds are sheared, starting from firstVertex, and that covers both strong
// passes. Each vertex moves right by its height above the baseline times EmphasisSlant: a point 10
// px above the baseline moves 2 px, and points on the baseline stay put.
void MarkdownTextFlow::drawText(ImDrawList* drawList, ImFont* font, ImVec2 position, ImU32 colour, const Atom& atom,
                                std::string_view text)
{
    const int firstVertex = drawList->VtxBuffer.Size;
    const char* begin = text.data();
    const char* end = begin + text.size();
    drawList->AddText(font, font->FontSize, position, colour, begin, end);
    // Strong text has no font of its own either: it is drawn twice, a pixel apart.
    if (atom.style.strong)
        drawList->AddText(font, font->FontSize, ImVec2(position.x + 1.0f, position.y), colour, begin, end);
    if (atom.style.emphasis) {
        const float baseline = position.y + font->Ascent;
        for (int vertex = firstVertex; vertex < drawList->VtxBuffer.Size; ++vertex) {
            ImDrawVert& v = drawList->VtxBuffer[vertex];
            v.pos.x += (baseline - v.pos.y) * EmphasisSlant;
        }
    }
}

} // namespace Corvantis::GUI
