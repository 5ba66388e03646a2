#pragma once

#include "app/gui/markdown/MarkdownOptions.h"

#include <string>

// Markdown source together with the options it is drawn with.
struct MarkdownDocument {
    std::string text;
    MarkdownOptions options;
};
