#pragma once

#include "app/gui/markdown/MarkdownDocument.h"
#include "app/gui/markdown/MarkdownTextFlow.h"

#include <md4c.h>

#include <optional>
#include <string>
#include <vector>

struct ImFont;

// Draws a markdown document into the current window. Needs the GUI library's
// drawing state and, for images, the GL context current. Nothing of the document
// is kept once it returns.
void RenderMarkdown(const MarkdownDocument& document);

namespace Corvantis::GUI {

// One drawing of a document: the parser's events become GUI drawing as they come.
// Inline content is gathered per block and laid out when the block ends.
class MarkdownRenderer {
public:
    explicit MarkdownRenderer(const MarkdownDocument& document);

    // Draws the document; a clicked link reaches the document's link handler after
    // drawing, so the handler may change or free the document's text.
    void Render();

    // Where a click on a link with this target goes: the document's handler, else
    // the desktop for web and mail links; other links are refused with a warning.
    static void OpenLink(const MarkdownOptions& options, const std::string& target);

private:
    struct List {
        bool ordered = false;
        bool tight = true;
        unsigned next = 1;
        char delimiter = '.';
        float indent = 0.0f;
        int items = 0;
    };
    struct Marker {
        std::string number;
        int depth = 0;
        bool task = false;
        bool checked = false;
        float left = 0.0f;
        float width = 0.0f;
    };
    struct Link {
        std::string target;
        int ordinal = 0;
    };
    struct Image {
        std::string source;
        std::string alt;
    };
    struct Table {
        bool asTable = false;
        bool begun = false;
        bool header = false;
    };

    static int enterBlock(MD_BLOCKTYPE type, void* detail, void* self);
    static int leaveBlock(MD_BLOCKTYPE type, void* detail, void* self);
    static int enterSpan(MD_SPANTYPE type, void* detail, void* self);
    static int leaveSpan(MD_SPANTYPE type, void* detail, void* self);
    static int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self);

    void onEnterBlock(MD_BLOCKTYPE type, void* detail);
    void onLeaveBlock(MD_BLOCKTYPE type, void* detail);
    void onEnterSpan(MD_SPANTYPE type, void* detail);
    void onLeaveSpan(MD_SPANTYPE type);
    void onText(MD_TEXTTYPE type, std::string_view text);

    void enterList(MD_BLOCKTYPE type, void* detail);
    void enterListItem(const MD_BLOCK_LI_DETAIL& detail);
    void leaveListItem();
    void leaveQuote();
    void enterTable(const MD_BLOCK_TABLE_DETAIL& detail);
    void finishImage();
    void addText(std::string_view text);

    // Draws the gathered inline content of the block that ends.
    void flush();
    void blockSpacing();
    void indent(float width);
    void unindent(float width);
    void drawMarker(float top, float height);
    void drawCodeBlock();
    ImFont* blockFont() const;
    MarkdownTextStyle currentStyle() const;
    std::optional<MarkdownClick> currentClick() const;

    static std::string attributeText(const MD_ATTRIBUTE& attribute);

    const MarkdownDocument& document;
    MarkdownTextFlow flow;
    std::optional<std::string> clicked;

    int strong = 0;
    int emphasis = 0;
    int strikethrough = 0;
    int underline = 0;
    int codeSpan = 0;
    int imageDepth = 0;
    int clickOrdinal = 0;
    int tableOrdinal = 0;
    float indented = 0.0f;
    unsigned heading = 0;
    bool inCodeBlock = false;
    bool inHtml = false;
    bool started = false;
    std::string codeText;
    std::vector<Link> links;
    Image image;
    std::vector<List> lists;
    std::optional<Marker> marker;
    std::vector<float> quotes;
    std::vector<Table> tables;
};

} // namespace Corvantis::GUI
