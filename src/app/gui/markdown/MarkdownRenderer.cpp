/*
 * Draws markdown with ImGui by running the md4c callback parser over the document's text, once per
 * call. Static trampolines receive this renderer as userdata and forward to member handlers. Block
 * handlers manage layout: spacing, indentation, lists, quotes, tables and code boxes. Span
 * handlers count nested styles and track links and images. Text collects in a MarkdownTextFlow,
 * which flush draws when a block boundary arrives. A list item's marker waits in `marker` until
 * its first line is placed. A clicked link target lands in `clicked` and is opened only after
 * parsing ends.
 */
#include "app/gui/markdown/MarkdownRenderer.h"

#include "app/Fonts.h"
#include "app/Utils.h"
#include "app/gui/markdown/MarkdownEntities.h"
#include "app/gui/markdown/MarkdownImageCache.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Corvantis::GUI {

namespace {
// Tables, strikethrough, task lists and bare web addresses are what documents such
// as package READMEs expect besides the common syntax.
constexpr unsigned ParserFlags =
    MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEURLAUTOLINKS;
constexpr const char* ReplacementCharacter = "\xEF\xBF\xBD";

// Both indents scale with the current font size.
float listIndent() { return ImGui::GetFontSize() * 1.5f; }
float quoteIndent() { return ImGui::GetFontSize() * 1.2f; }

// Recovers the renderer that Render passed to md_parse as userdata.
MarkdownRenderer* renderer(void* self) { return static_cast<MarkdownRenderer*>(self); }
} // namespace

// Holds a reference, so the document must outlive the renderer.
MarkdownRenderer::MarkdownRenderer(const MarkdownDocument& document) : document(document) {}

void MarkdownRenderer::Render()
{
    // MD_SIZE cannot hold this length, and casting it would cut the text short.
    if (document.text.size() > std::numeric_limits<MD_SIZE>::max()) {
        spdlog::error("Markdown text too long to show: {} bytes", document.text.size());
        return;
    }
    MD_PARSER parser{};
    parser.flags = ParserFlags;
    parser.enter_block = &MarkdownRenderer::enterBlock;
    parser.leave_block = &MarkdownRenderer::leaveBlock;
    parser.enter_span = &MarkdownRenderer::enterSpan;
    parser.leave_span = &MarkdownRenderer::leaveSpan;
    parser.text = &MarkdownRenderer::text;
    // Every callback returns 0, so a nonzero result can only come from the parser itself.
    const int result = md_parse(document.text.data(), static_cast<MD_SIZE>(document.text.size()), &parser, this);
    if (result != 0)
        spdlog::error("Markdown text could not be parsed: error {}", result);

    // A parse that stopped half-way leaves blocks open: the GUI state is put back.
    flush();
    // Only tables that BeginTable actually started get an EndTable.
    while (!tables.empty()) {
        if (tables.back().begun)
            ImGui::EndTable();
        tables.pop_back();
    }
    // `indented` is the net sum of indent and unindent, so this undoes any indentation that blocks
    // left open.
    if (indented > 0.0f)
        ImGui::Unindent(indented);

    if (clicked) {
        // The handler may change or free the document, its own holder included.
        const MarkdownOptions options = document.options;
        OpenLink(options, *clicked);
    }
}

void MarkdownRenderer::OpenLink(const MarkdownOptions& options, const std::string& target)
{
    // onLink takes precedence, and its targets go through no openability check.
    if (options.onLink) {
        options.onLink(target);
        return;
    }
    if (Utils::IsOpenableLink(target))
        Utils::OpenURL(target);
    else
        spdlog::warn("Link not opened, only web and mail links are: {}", target);
}

// Each trampoline returns 0 so that parsing never stops on the renderer's account.
int MarkdownRenderer::enterBlock(MD_BLOCKTYPE type, void* detail, void* self)
{
    renderer(self)->onEnterBlock(type, detail);
    return 0;
}

int MarkdownRenderer::leaveBlock(MD_BLOCKTYPE type, void* detail, void* self)
{
    renderer(self)->onLeaveBlock(type, detail);
    return 0;
}

int MarkdownRenderer::enterSpan(MD_SPANTYPE type, void* detail, void* self)
{
    renderer(self)->onEnterSpan(type, detail);
    return 0;
}

int MarkdownRenderer::leaveSpan(MD_SPANTYPE type, void*, void* self)
{
    renderer(self)->onLeaveSpan(type);
    return 0;
}

int MarkdownRenderer::text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self)
{
    renderer(self)->onText(type, std::string_view(text, size));
    return 0;
}

void MarkdownRenderer::onEnterBlock(MD_BLOCKTYPE type, void* detail)
{
    // Text collected so far is drawn under the layout that was current when it was collected,
    // before this block changes indentation or spacing.
    flush();
    // A list item that starts with anything but text gets its marker on the first line.
    if (type != MD_BLOCK_P && type != MD_BLOCK_H && type != MD_BLOCK_DOC && marker) {
        drawMarker(ImGui::GetCursorScreenPos().y, ImGui::GetFontSize());
    }
    switch (type) {
    case MD_BLOCK_QUOTE:
        blockSpacing();
        // Remembers where the quote starts, so leaveQuote can draw its bar down from here.
        quotes.push_back(ImGui::GetCursorScreenPos().y);
        indent(quoteIndent());
        break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL: enterList(type, detail); break;
    case MD_BLOCK_LI: enterListItem(*static_cast<const MD_BLOCK_LI_DETAIL*>(detail)); break;
    case MD_BLOCK_HR:
        blockSpacing();
        ImGui::Separator();
        break;
    case MD_BLOCK_H:
        blockSpacing();
        // The level stays set until the heading ends and picks the font and weight of its text.
        heading = static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level;
        break;
    case MD_BLOCK_CODE:
        blockSpacing();
        // Code text is only gathered here and is drawn as one box by drawCodeBlock when the block
        // ends.
        inCodeBlock = true;
        codeText.clear();
        break;
    case MD_BLOCK_HTML:
        // Raw markup is not drawn: neither as text nor as what it would display.
        inHtml = true;
        break;
    case MD_BLOCK_P: blockSpacing(); break;
    case MD_BLOCK_TABLE:
        blockSpacing();
        enterTable(*static_cast<const MD_BLOCK_TABLE_DETAIL*>(detail));
        break;
    case MD_BLOCK_THEAD:
    case MD_BLOCK_TBODY:
        // Marks the rows that follow as header or body rows. currentStyle also makes header text
        // strong.
        if (!tables.empty())
            tables.back().header = type == MD_BLOCK_THEAD;
        break;
    case MD_BLOCK_TR:
        // A table that BeginTable did not start gets no row or column calls.
        if (!tables.empty() && tables.back().begun)
            ImGui::TableNextRow(tables.back().header ? ImGuiTableRowFlags_Headers : ImGuiTableRowFlags_None);
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        if (!tables.empty() && tables.back().begun)
            ImGui::TableNextColumn();
        break;
    default: break;
    }
}

void MarkdownRenderer::onLeaveBlock(MD_BLOCKTYPE type, void*)
{
    switch (type) {
    case MD_BLOCK_QUOTE: leaveQuote(); break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
        if (!lists.empty())
            lists.pop_back();
        break;
    case MD_BLOCK_LI: leaveListItem(); break;
    case MD_BLOCK_H:
        flush();
        // Only levels 1–3 get a rule under the heading.
        if (heading <= 3)
            ImGui::Separator();
        heading = 0;
        break;
    case MD_BLOCK_CODE:
        drawCodeBlock();
        inCodeBlock = false;
        break;
    case MD_BLOCK_HTML: inHtml = false; break;
    case MD_BLOCK_TABLE:
        flush();
        if (!tables.empty()) {
            if (tables.back().begun)
                ImGui::EndTable();
            tables.pop_back();
        }
        break;
    // Paragraphs, cells, rows and the document draw their pending text when they end.
    default: flush(); break;
    }
}

void MarkdownRenderer::onEnterSpan(MD_SPANTYPE type, void* detail)
{
    switch (type) {
    case MD_SPAN_EM: ++emphasis; break;
    case MD_SPAN_STRONG: ++strong; break;
    case MD_SPAN_DEL: ++strikethrough; break;
    case MD_SPAN_U: ++underline; break;
    case MD_SPAN_CODE: ++codeSpan; break;
    case MD_SPAN_A:
        // clickOrdinal numbers links in document order, so two links with the same target stay
        // distinct.
        links.push_back({attributeText(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href), clickOrdinal++});
        break;
    case MD_SPAN_IMG:
        // Images inside an image's description only add to that description.
        if (imageDepth++ == 0)
            image = {attributeText(static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->src), {}};
        break;
    default: break;
    }
}

void MarkdownRenderer::onLeaveSpan(MD_SPANTYPE type)
{
    switch (type) {
    case MD_SPAN_EM: --emphasis; break;
    case MD_SPAN_STRONG: --strong; break;
    case MD_SPAN_DEL: --strikethrough; break;
    case MD_SPAN_U: --underline; break;
    case MD_SPAN_CODE: --codeSpan; break;
    case MD_SPAN_A:
        // Guards against a leave without a matching enter.
        if (!links.empty())
            links.pop_back();
        break;
    case MD_SPAN_IMG:
        // The image is placed once its whole description has been collected into image.alt.
        if (--imageDepth == 0)
            finishImage();
        break;
    default: break;
    }
}

void MarkdownRenderer::onText(MD_TEXTTYPE type, std::string_view text)
{
    // Raw markup is dropped, both inside HTML blocks and as inline HTML.
    if (inHtml || type == MD_TEXT_HTML)
        return;
    if (inCodeBlock) {
        codeText.append(text);
        return;
    }
    switch (type) {
    case MD_TEXT_NULLCHAR: addText(ReplacementCharacter); break;
    case MD_TEXT_BR:
        // Inside an image description a hard break becomes a space, because alt is a single
        // string.
        if (imageDepth > 0)
            addText(" ");
        else
            flow.AddLineBreak();
        break;
    case MD_TEXT_SOFTBR: addText(" "); break;
    case MD_TEXT_ENTITY: addText(DecodeMarkdownEntity(text)); break;
    default: addText(text); break;
    }
}

void MarkdownRenderer::addText(std::string_view text)
{
    // Text inside an image becomes its description rather than visible text.
    if (imageDepth > 0)
        image.alt.append(text);
    else
        flow.AddText(text, currentStyle(), currentClick());
}

void MarkdownRenderer::enterList(MD_BLOCKTYPE type, void* detail)
{
    // Only the outermost list gets a gap above it. Nested lists sit directly under their parent
    // item.
    if (lists.empty())
        blockSpacing();
    List list;
    list.indent = listIndent();
    if (type == MD_BLOCK_OL) {
        const auto* ordered = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
        list.ordered = true;
        list.tight = ordered->is_tight != 0;
        list.next = ordered->start;
        list.delimiter = ordered->mark_delimiter;
        // Room for the first number; later, longer ones reach further left.
        const std::string first = std::to_string(list.next) + list.delimiter;
        // Example: with a 16 px font the base indent is 24 px. A first number "100." 30 px wide
        // needs 30 + 8 = 38 px, so the indent becomes 38.
        list.indent = std::max(list.indent, ImGui::CalcTextSize(first.c_str()).x + ImGui::GetFontSize() * 0.5f);
    } else {
        list.tight = static_cast<const MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
    }
    lists.push_back(list);
}

void MarkdownRenderer::enterListItem(const MD_BLOCK_LI_DETAIL& detail)
{
    if (lists.empty())
        return;
    List& list = lists.back();
    Marker item;
    // Depth 0 is the top level. drawMarker alternates filled and hollow bullets by depth.
    item.depth = static_cast<int>(lists.size()) - 1;
    if (detail.is_task) {
        item.task = true;
        // Only x or X counts as checked. Any other task mark is unchecked.
        item.checked = detail.task_mark == 'x' || detail.task_mark == 'X';
    } else if (list.ordered) {
        item.number = std::to_string(list.next++) + list.delimiter;
    }
    // Loose lists put a gap between items but not before the first one.
    if (!list.tight && list.items > 0)
        ImGui::Dummy(ImVec2(0.0f, ImGui::GetFontSize() * 0.35f));
    ++list.items;
    // The marker column runs from the x before indenting across the list's indent. The marker
    // stays pending until a first line or block draws it.
    item.left = ImGui::GetCursorScreenPos().x;
    item.width = list.indent;
    indent(list.indent);
    marker = item;
}

void MarkdownRenderer::leaveListItem()
{
    flush();
    // If the marker is still pending, nothing inside the item drew it.
    if (marker) {
        // An empty item still shows its marker, on a line of its own.
        drawMarker(ImGui::GetCursorScreenPos().y, ImGui::GetFontSize());
        ImGui::Dummy(ImVec2(0.0f, ImGui::GetFontSize()));
    }
    if (!lists.empty())
        unindent(lists.back().indent);
}

void MarkdownRenderer::leaveQuote()
{
    flush();
    unindent(quoteIndent());
    if (quotes.empty())
        return;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const float x = cursor.x + quoteIndent() * 0.3f;
    // The bar stops one item-spacing above the cursor and is drawn only if the quote has some
    // height.
    const float bottom = cursor.y - ImGui::GetStyle().ItemSpacing.y;
    if (bottom > quotes.back())
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x, quotes.back()), ImVec2(x + 3.0f, bottom),
                                                  ImGui::GetColorU32(ImGuiCol_TextDisabled));
    quotes.pop_back();
}

void MarkdownRenderer::enterTable(const MD_BLOCK_TABLE_DETAIL& detail)
{
    Table table;
    // The GUI library draws at most 64 columns; wider tables become a run of cells.
    table.asTable = detail.col_count >= 1 && detail.col_count <= IMGUI_TABLE_MAX_COLUMNS;
    if (table.asTable) {
        // Numbering tables within this render gives each one a distinct ImGui ID in the same
        // window.
        const std::string id = "##markdownTable" + std::to_string(tableOrdinal++);
        // begun is false when ImGui does not start the table. flush then discards that table's
        // text.
        table.begun = ImGui::BeginTable(id.c_str(), static_cast<int>(detail.col_count),
                                        ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg);
    }
    tables.push_back(table);
}

void MarkdownRenderer::finishImage()
{
    const MarkdownOptions& options = document.options;
    const MarkdownImage& loaded = MarkdownImageCache::Get().Find(options.basePath, image.source);
    int width = loaded.width;
    int height = loaded.height;
    // The size is fitted to the option limits, where -1 means no limit.
    Utils::FitImageSize(options.maxImageWidth, options.maxImageHeight, &width, &height);
    if (loaded.texture != 0 && width > 0 && height > 0) {
        // An image inside a link follows the link; on its own it names its file.
        std::optional<MarkdownClick> click = currentClick();
        if (!click)
            click = MarkdownClick{(options.basePath / image.source).string(), clickOrdinal++};
        // The GL texture name is widened through intptr_t to ImTextureID.
        const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(loaded.texture));
        flow.AddImage(texture, ImVec2(static_cast<float>(width), static_cast<float>(height)), click);
        return;
    }
    // An image that cannot be shown leaves its description in its place.
    MarkdownTextStyle style = currentStyle();
    // Greyed out unless inside a link, so link styling stays visible.
    style.disabled = !style.link;
    // With no description, the image's source path is shown instead.
    flow.AddText(image.alt.empty() ? image.source : image.alt, style, currentClick());
}

void MarkdownRenderer::flush()
{
    if (flow.Empty())
        return;
    // Text inside a table that did not begin is dropped rather than drawn outside the table.
    if (!tables.empty() && tables.back().asTable && !tables.back().begun) {
        flow.Clear();
        return;
    }
    // The first line's top and height let a pending list marker line up with it.
    const MarkdownTextFlow::FirstLine first = flow.Draw(blockFont(), clicked);
    if (marker)
        drawMarker(first.top, first.height);
    flow.Clear();
}

void MarkdownRenderer::blockSpacing()
{
    // No gap before the first block or under a pending marker, so an item's first paragraph sits
    // on its marker's line.
    if (started && !marker)
        ImGui::Dummy(ImVec2(0.0f, ImGui::GetFontSize() * 0.35f));
    started = true;
}

void MarkdownRenderer::indent(float width)
{
    ImGui::Indent(width);
    indented += width;
}

void MarkdownRenderer::unindent(float width)
{
    ImGui::Unindent(width);
    indented -= width;
}

void MarkdownRenderer::drawMarker(float top, float height)
{
    // Copied and cleared first, so the marker is consumed once even when the window skips drawing.
    const Marker item = *marker;
    marker.reset();
    if (ImGui::GetCurrentWindow()->SkipItems)
        return;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    const float fontSize = ImGui::GetFontSize();
    // Markers sit beside the text part of the line, which shares the line's bottom.
    const ImVec2 centre(item.left + item.width * 0.5f, top + height - fontSize * 0.5f);
    if (item.task) {
        const float side = fontSize * 0.75f;
        const ImVec2 min(centre.x - side * 0.5f, centre.y - side * 0.5f);
        drawList->AddRect(min, ImVec2(min.x + side, min.y + side), colour, 2.0f);
        if (item.checked)
            ImGui::RenderCheckMark(drawList, ImVec2(min.x + side * 0.15f, min.y + side * 0.15f), colour, side * 0.7f);
    } else if (!item.number.empty()) {
        const float width = ImGui::CalcTextSize(item.number.c_str()).x;
        // The number is right-aligned in the marker column, leaving 0.35 of the font size before
        // the text.
        const ImVec2 position(item.left + item.width - width - fontSize * 0.35f, top + height - fontSize);
        drawList->AddText(position, colour, item.number.c_str());
    } else if (item.depth % 2 == 0) {
        drawList->AddCircleFilled(centre, fontSize * 0.17f, colour);
    } else {
        drawList->AddCircle(centre, fontSize * 0.17f, colour);
    }
}

void MarkdownRenderer::drawCodeBlock()
{
    // Dropping the final newline keeps the box from being one line too tall.
    if (!codeText.empty() && codeText.back() == '\n')
        codeText.pop_back();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 textSize = ImGui::CalcTextSize(codeText.c_str(), codeText.c_str() + codeText.size());
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The box spans the available width, or the text width when that is wider.
    const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, textSize.x + style.FramePadding.x * 2.0f),
                      textSize.y + style.FramePadding.y * 2.0f);
    if (marker)
        drawMarker(origin.y + style.FramePadding.y, ImGui::GetFontSize());
    // When the window skips items, nothing is drawn, but Dummy below still advances the layout.
    if (!ImGui::GetCurrentWindow()->SkipItems) {
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        drawList->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y),
                                ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
        drawList->AddText(ImVec2(origin.x + style.FramePadding.x, origin.y + style.FramePadding.y),
                          ImGui::GetColorU32(ImGuiCol_Text), codeText.c_str(), codeText.c_str() + codeText.size());
    }
    // Reserves the box's space so that later content starts below it.
    ImGui::Dummy(size);
}

ImFont* MarkdownRenderer::blockFont() const
{
    // Headings 1–3 use the heading fonts and fall back to the current font when one is missing.
    ImFont* font = heading >= 1 && heading <= 3 ? Fonts::Get().HeadingFont(static_cast<int>(heading)) : nullptr;
    return font != nullptr ? font : ImGui::GetFont();
}

MarkdownTextStyle MarkdownRenderer::currentStyle() const
{
    MarkdownTextStyle style;
    // Deeper headings keep the text size and stand out by weight; so do table heads.
    style.strong = strong > 0 || heading >= 4 || (!tables.empty() && tables.back().header);
    style.emphasis = emphasis > 0;
    style.strikethrough = strikethrough > 0;
    style.underline = underline > 0;
    style.code = codeSpan > 0;
    style.link = !links.empty();
    return style;
}

std::optional<MarkdownClick> MarkdownRenderer::currentClick() const
{
    if (links.empty())
        return std::nullopt;
    // The innermost link wins when links nest.
    return MarkdownClick{links.back().target, links.back().ordinal};
}

std::string MarkdownRenderer::attributeText(const MD_ATTRIBUTE& attribute)
{
    std::string result;
    if (attribute.text == nullptr)
        return result;
    // Consecutive substr_offsets delimit the pieces. The loop ends at the first offset that
    // reaches size.
    for (int part = 0; attribute.substr_offsets[part] < attribute.size; ++part) {
        const MD_OFFSET begin = attribute.substr_offsets[part];
        const std::string_view piece(attribute.text + begin, attribute.substr_offsets[part + 1] - begin);
        switch (attribute.substr_types[part]) {
        case MD_TEXT_ENTITY: result += DecodeMarkdownEntity(piece); break;
        case MD_TEXT_NULLCHAR: result += ReplacementCharacter; break;
        default: result.append(piece); break;
        }
    }
    return result;
}

} // namespace Corvantis::GUI

// A fresh renderer per call, so its lists, tables and counters last for a single render.
void RenderMarkdown(const MarkdownDocument& document) { Corvantis::GUI::MarkdownRenderer(document).Render(); }
