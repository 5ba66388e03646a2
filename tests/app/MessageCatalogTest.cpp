/*
 * Tests MessageCatalog, which reads gettext .mo catalogues: Load reads a file, Parse reads bytes,
 * and Find looks up an exact message id and returns its translation or null. Fixture catalogues
 * are read in both byte orders; damaged ones are made by cutting or patching the good one at
 * header offsets read with readLittle. makeCatalogue builds small catalogues whose ids may be in
 * any order.
 */
#include "app/MessageCatalog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path Catalogues = std::filesystem::path(CORVANTIS_TEST_DATA_DIR) / "catalogues";

std::string fixture(const std::string& name) { return TempDir::ReadFile(Catalogues / name); }

// The highest byte is read first and shifted down: bytes 01 02 03 04 give 0x04030201. The four
// bytes must lie within the string.
std::uint32_t readLittle(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return value;
}

// Lowest byte first; the string must already reach offset + 4.
void writeLittle(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// A little-endian catalogue with the pairs in the order given (msgfmt would sort).
std::string makeCatalogue(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    // Header of 28 bytes: magic at 0, revision at 4 left 0, count at 8, id table offset at 12,
    // translation table offset at 16. Tables hold 8-byte entries (length, offset); with two pairs,
    // ids at 28, translations at 44, strings from 60.
    const auto count = static_cast<std::uint32_t>(pairs.size());
    std::string bytes(28 + 16 * pairs.size(), '\0');
    writeLittle(bytes, 0, 0x950412de);
    writeLittle(bytes, 8, count);
    writeLittle(bytes, 12, 28);
    writeLittle(bytes, 16, 28 + 8 * count);
    auto appendString = [&bytes](std::size_t entry, const std::string& text) {
        writeLittle(bytes, entry, static_cast<std::uint32_t>(text.size()));
        // Each string is placed at the current end, right after the one before; the length leaves
        // out its terminating NUL.
        writeLittle(bytes, entry + 4, static_cast<std::uint32_t>(bytes.size()));
        bytes += text;
        bytes += '\0';
    };
    for (std::size_t i = 0; i < pairs.size(); ++i)
        appendString(28 + 8 * i, pairs[i].first);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        appendString(28 + 8 * (count + i), pairs[i].second);
    return bytes;
}

} // namespace

class MessageCatalogByteOrder : public testing::TestWithParam<const char*> {};

TEST_P(MessageCatalogByteOrder, MsgfmtOutputTranslatesExactIdsOnly)
{
    std::string error;
    const auto catalog = MessageCatalog::Load(Catalogues / GetParam(), &error);
    ASSERT_NE(catalog, nullptr) << error;
    EXPECT_STREQ(catalog->Find("Open"), "Ouvrir");
    // "\x04" separates the context "Menu|File|" from the id.
    EXPECT_STREQ(catalog->Find(std::string("Menu|File|\x04Open")), "Ouvrir un projet");
    EXPECT_STREQ(catalog->Find("One item"), "Un élément");
    // The empty id holds the catalogue header, whose text includes the Language field.
    EXPECT_NE(std::string(catalog->Find("")).find("Language: fr"), std::string::npos);
    EXPECT_EQ(catalog->Find("Ope"), nullptr);
    EXPECT_EQ(catalog->Find("Open "), nullptr);
    // A plural entry holds singular, NUL, plural: a single text never equals it.
    EXPECT_EQ(catalog->Find("%d file"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, MessageCatalogByteOrder, testing::Values("fr.mo", "fr-be.mo"));

TEST(MessageCatalog, RefusesDamagedFilesWithAReason)
{
    const std::string good = fixture("fr.mo");
    ASSERT_NE(MessageCatalog::Parse(good), nullptr);
    // These reads take fr.mo as little-endian; the table offsets let patches hit the first
    // entries.
    const std::uint32_t idTable = readLittle(good, 12);
    const std::uint32_t translationTable = readLittle(good, 16);

    struct Damage {
        const char* what;
        std::string bytes;
    };
    auto patched = [&good](std::size_t offset, std::uint32_t value) {
        std::string bytes = good;
        writeLittle(bytes, offset, value);
        return bytes;
    };
    // idTable + 12 cuts inside the second id entry; idTable + 4 is the first id's string offset;
    // translationTable is the first translation's length.
    const std::vector<Damage> damages = {
        {"empty", ""},
        {"header cut", good.substr(0, 20)},
        {"cut inside the id table", good.substr(0, idTable + 12)},
        {"last string cut", good.substr(0, good.size() - 2)},
        {"foreign magic", patched(0, 0x12345678)},
        {"revision 1", patched(4, 1)},
        {"count far beyond the file", patched(8, 0x7fffffff)},
        {"id table beyond the file", patched(12, static_cast<std::uint32_t>(good.size()))},
        {"string offset beyond the file", patched(idTable + 4, 0xfffffff0)},
        {"string length beyond the file", patched(translationTable, 0xffffffff)},
    };
    for (const Damage& damage : damages) {
        std::string error;
        // Each damage must both be refused and give a reason.
        EXPECT_EQ(MessageCatalog::Parse(damage.bytes, &error), nullptr) << damage.what;
        EXPECT_FALSE(error.empty()) << damage.what;
    }
}

TEST(MessageCatalog, MissingFileIsRefused)
{
    TempDir temp;
    std::string error;
    EXPECT_EQ(MessageCatalog::Load(temp / "none.mo", &error), nullptr);
    EXPECT_EQ(error, "cannot be opened");

    // Nor is anything waited on that is not a regular file.
    TempDir::MakeFifo(temp / "pipe.mo");
    // A FIFO is refused by its type instead of being opened and read.
    EXPECT_EQ(MessageCatalog::Load(temp / "pipe.mo", &error), nullptr);
    EXPECT_EQ(error, "it is not a regular file");
}

TEST(MessageCatalog, NoStringsLoadsAsEmptyCatalogue)
{
    // No pairs: a 28-byte header with both tables at 28.
    const auto catalog = MessageCatalog::Parse(makeCatalogue({}));
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Count(), 0u);
    // With no strings, even the empty id is not found.
    EXPECT_EQ(catalog->Find(""), nullptr);
}

TEST(MessageCatalog, UnsortedIdsAndScatteredStringsAreStillFound)
{
    // Not msgfmt's layout: ids out of order, bytes above 0x7f compared unsigned.
    const auto catalog =
        MessageCatalog::Parse(makeCatalogue({{"\xC3\xA9t\xC3\xA9", "summer"}, {"b", "B"}, {"a", "A"}, {"", "header"}}));
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Count(), 4u);
    EXPECT_STREQ(catalog->Find("a"), "A");
    EXPECT_STREQ(catalog->Find("b"), "B");
    EXPECT_STREQ(catalog->Find("\xC3\xA9t\xC3\xA9"), "summer");
    EXPECT_STREQ(catalog->Find(""), "header");
}
