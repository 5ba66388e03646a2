/*
 * Tests assorted helpers from Utils and the Math types: UUID generation and checking, image size
 * fitting, ASCII lowercasing, UTF-8 checking, escaping and replacement, trimming, link and
 * shell-open filtering, debugger detection, vector and matrix operators with their text forms, and
 * the square root. Paths that log are checked through LogCapture by message text and level.
 */
#include "app/Utils.h"
#include "app/math/Matrix2.h"
#include "app/math/Vector2.h"
#include "app/math/Vector3.h"
#include "app/math/Vector4.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <unordered_set>

TEST(GenerateUUID, HundredThousandDistinctVersionFourTexts)
{
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::unordered_set<std::string> seen;
    // Each value must match the version-4 form and be new to the set; ASSERT ends the loop at the
    // first failure.
    for (int i = 0; i < 100000; ++i) {
        const std::string uuid = Utils::GenerateUUID();
        ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
        ASSERT_TRUE(seen.insert(uuid).second) << "duplicate " << uuid;
    }
}

TEST(GenerateUUID, EveryFreeBitVaries)
{
    // A generator seeded from 32 bits, or fixed bits outside version and variant,
    // would leave some hex digit constant across many draws.
    std::string orAll(36, '\0');
    // The AND accumulator starts with the four low bits set so that any zero bit seen clears it,
    // while the OR accumulator starts at zero.
    std::string andAll(36, '\x7f');
    for (int i = 0; i < 2000; ++i) {
        const std::string uuid = Utils::GenerateUUID();
        for (std::size_t c = 0; c < uuid.size(); ++c) {
            // Dashes are read as 0 so that every position parses; their columns are skipped below.
            const int value = std::stoi(std::string(1, uuid[c] == '-' ? '0' : uuid[c]), nullptr, 16);
            orAll[c] = static_cast<char>(orAll[c] | value);
            andAll[c] = static_cast<char>(andAll[c] & value);
        }
    }
    for (std::size_t c = 0; c < 36; ++c) {
        // Columns 8, 13, 18 and 23 hold dashes and column 14 holds the fixed version digit 4.
        if (c == 8 || c == 13 || c == 18 || c == 23 || c == 14)
            continue;
        // The variant digit is 8, 9, a or b, so bit 3 is always set and bits 0 and 1 vary: OR
        // gives 0xB and AND gives 0x8.
        const int expectedOr = c == 19 ? 0xB : 0xF; // variant digit: 8, 9, a or b
        EXPECT_EQ(orAll[c], expectedOr) << "digit " << c;
        EXPECT_EQ(andAll[c], c == 19 ? 0x8 : 0x0) << "digit " << c;
    }
}

TEST(IsUUID, AcceptsOnlyTheDashedHexForm)
{
    EXPECT_TRUE(Utils::IsUUID(Utils::GenerateUUID()));
    EXPECT_TRUE(Utils::IsUUID("0123ABCD-4567-89ab-cdef-0123456789AB"));
    for (const char* bad : {"", "../../etc/passwd", "0123abcd-4567-89ab-cdef-0123456789a",
                            "0123abcd-4567-89ab-cdef-0123456789abc", "0123abcd_4567-89ab-cdef-0123456789ab",
                            "0123abcd-4567-89ab-cdef-0123456789a/", "g123abcd-4567-89ab-cdef-0123456789ab"})
        EXPECT_FALSE(Utils::IsUUID(bad)) << bad;
}

TEST(FitImageSize, KeepsAspectAndWidthLimitWins)
{
    struct Case {
        int w, h, maxW, maxH, expectW, expectH;
    };
    // A limit of -1 means no limit. For example, 400x200 with a width limit of 100 scales by 1/4
    // to 100x50, and with limits 100 and 10 the width still decides, giving 100x50.
    for (const Case c :
         {Case{400, 200, -1, -1, 400, 200}, Case{400, 200, -1, 100, 200, 100}, Case{400, 200, 100, -1, 100, 50},
          Case{200, 400, -1, 100, 50, 100}, Case{400, 200, 100, 10, 100, 50}, Case{50, 50, 100, 100, 50, 50}}) {
        int w = c.w, h = c.h;
        Utils::FitImageSize(c.maxW, c.maxH, &w, &h);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
    }
    int w = 0, h = 0;
    Utils::FitImageSize(10, 10, &w, &h); // no division by a zero height
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// Bytes from 0x80 up, such as the two-byte sequence at the end, stay unchanged.
TEST(ToLower, ChangesOnlyAsciiLetters) { EXPECT_EQ(Utils::ToLower("AbC-09_!Z\xC3\x84"), "abc-09_!z\xC3\x84"); }

TEST(Utf8, InvalidBytesAreEscapedAndTheRestKept)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"caf\xE9", "caf\\xe9"},
        {"\xFF\xFE", "\\xff\\xfe"},
        // Overlong, a surrogate, and a sequence cut short before a good character.
        {"\xC0\xAF", "\\xc0\\xaf"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"\xE2\x82\xC3\xA9", "\\xe2\\x82\xC3\xA9"},
    };
    for (const auto& [text, escaped] : cases) {
        SCOPED_TRACE(escaped);
        // Text counts as valid UTF-8 exactly when escaping leaves it unchanged.
        EXPECT_EQ(Utils::IsUtf8(text), text == escaped);
        EXPECT_EQ(Utils::EscapeInvalidUtf8(text), escaped);
    }
}

TEST(Utf8, MalformedSequencesAreReplacedAndTheRestKept)
{
    // Each invalid byte or cut-short sequence becomes one replacement sequence, and the valid
    // character after it is kept.
    const std::string Replacement = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        // A Latin-1 letter takes no character after it along.
        {"caf\xE9/assets/a.obj", "caf" + Replacement + "/assets/a.obj"},
        {"\xFF\xFE-ab", Replacement + Replacement + "-ab"},
        {"a\x80-b", "a" + Replacement + "-b"},
        // Overlong, a surrogate, a sequence cut short before a good character, and one cut by the end.
        {"<\xC0\xAF>", "<" + Replacement + ">"},
        {"<\xED\xA0\x80>", "<" + Replacement + ">"},
        {"\xE2\x82\xC3\xA9", Replacement + "\xC3\xA9"},
        {"end \xF0\x9F\x98", "end " + Replacement},
    };
    for (const auto& [text, replaced] : cases) {
        SCOPED_TRACE(Utils::EscapeInvalidUtf8(text));
        EXPECT_EQ(Utils::ReplaceInvalidUtf8(text), replaced);
        // Replacement must always give text that IsUtf8 accepts.
        EXPECT_TRUE(Utils::IsUtf8(Utils::ReplaceInvalidUtf8(text)));
    }
}

TEST(Trim, DropsOuterSpacesAndTabsOnly)
{
    EXPECT_EQ(Utils::Trim(" \tmy file.json \t"), "my file.json");
    EXPECT_EQ(Utils::Trim(" \t "), "");
    EXPECT_EQ(Utils::Trim("a\nb"), "a\nb");
}

TEST(IsOpenableLink, OnlyWebAndMailLinks)
{
    EXPECT_TRUE(Utils::IsOpenableLink("https://example.org/a"));
    EXPECT_TRUE(Utils::IsOpenableLink("HTTP://example.org"));
    EXPECT_TRUE(Utils::IsOpenableLink("mailto:someone@example.org"));
    // The scheme is matched without case (HTTP passes); file and javascript schemes, bare paths,
    // option-like text and empty text are refused.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e", ""})
        EXPECT_FALSE(Utils::IsOpenableLink(bad)) << bad;
}

TEST(OpenWithShell, RefusesOptionLikeAndEmptyTargets)
{
    LogCapture log;
    Utils::OpenWithShell("");
    Utils::OpenWithShell("--help");
    // An empty target and one starting with a dash are both refused, and each logs the refusal
    // once.
    EXPECT_EQ(log.Count("Refusing to open", 3), 2u);
}

TEST(IsDebuggerAttached, FalseWhenRunNormally)
{
    // The tests never run under a tracer in CI.
    if (std::getenv("CORVANTIS_UNDER_DEBUGGER") == nullptr) {
        EXPECT_FALSE(Utils::IsDebuggerAttached());
    }
}

TEST(MathTypes, OperatorsAndTextForms)
{
    using namespace Math;
    EXPECT_EQ(Vector2(1.0f, 0.5f).ToString(), "1, 0.5");
    EXPECT_EQ((Vector3(5, 7, 9) - Vector3(1, 2, 3)).ToString(), "4, 5, 6");
    EXPECT_EQ((Vector4(8, 6, 4, 2) / Vector4(2, 2, 2, 2)).ToString(), "4, 3, 2, 1");
    EXPECT_EQ((Vector2(1, 2) + Vector2(3, 4)).ToString(), "4, 6");
    EXPECT_EQ((Vector3(1, 2, 3) * Vector3(2, 2, 2)).ToString(), "2, 4, 6");
    EXPECT_FLOAT_EQ(Vector2(3, 4).Length(), 5.0f);

    const Matrix2 a(1, 2, 3, 4), b(5, 6, 7, 8);
    // Row-by-column product: the first entry is 1*5 + 2*7 = 19.
    EXPECT_EQ((a * b).ToString(), "[19, 22] [43, 50]");
    EXPECT_EQ((b - a).ToString(), "[4, 4] [4, 4]");
    EXPECT_EQ((a + b).ToString(), "[6, 8] [10, 12]");
}

TEST(SquareRoot, EndsForEveryInput)
{
    EXPECT_EQ(Math::SquareRoot(0.0), 0.0);
    EXPECT_NEAR(Math::SquareRoot(2.0), std::sqrt(2.0), 1e-9);
    // The tolerance scales with the input: 1e3 around 1e15 is a relative error of 1e-12.
    EXPECT_NEAR(Math::SquareRoot(1e30), 1e15, 1e3);
    EXPECT_NEAR(Math::SquareRoot(1e-12), 1e-6, 1e-7);
    LogCapture log;
    // A negative input returns NaN and logs the message instead of computing a root.
    EXPECT_TRUE(std::isnan(Math::SquareRoot(-4.0)));
    EXPECT_TRUE(log.Contains("Can not get a square root of a negative number!", 4));
}
