/*
 * Checks DecodeMarkdownEntity. Named, decimal and hexadecimal references (with either case of x)
 * become UTF-8. Zero, surrogate and overflowing code points give one fixed sequence. Unknown names
 * and malformed numbers are returned unchanged.
 */
#include "app/gui/markdown/MarkdownEntities.h"

#include <gtest/gtest.h>

using Corvantis::GUI::DecodeMarkdownEntity;

TEST(MarkdownEntities, DecodesNamedAndNumericReferences)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;", "&"},
        {"&copy;", "\xC2\xA9"},
        {"&#169;", "\xC2\xA9"},
        {"&#x2192;", "\xE2\x86\x92"},
        {"&#X1F600;", "\xF0\x9F\x98\x80"},
        {"&#0;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#99999999999999999999;", "\xEF\xBF\xBD"},
        {"&unknownname;", "&unknownname;"},
        {"&#12a;", "&#12a;"},
        {"&#;", "&#;"},
    };
    for (const auto& [entity, expected] : cases)
        EXPECT_EQ(DecodeMarkdownEntity(entity), expected) << entity;
}
