#include "app/MessageCatalog.h"

#include "app/platform/FileReader.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::uint32_t NativeMagic = 0x950412deu;
constexpr std::uint32_t SwappedMagic = 0xde120495u;
constexpr std::size_t HeaderSize = 28;
constexpr std::size_t TableEntrySize = 8;

std::nullptr_t fail(std::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return nullptr;
}

// A 32-bit number of the file, in the byte order its magic number announced.
std::uint32_t readNumber(std::string_view bytes, std::size_t offset, bool swapped)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    const std::uint32_t little =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    return swapped ? __builtin_bswap32(little) : little;
}

} // namespace

std::unique_ptr<MessageCatalog> MessageCatalog::Load(const std::filesystem::path& file, std::string* error)
{
    // Only a regular file: a FIFO in a catalogue's place must not stop start-up.
    using Corvantis::Platform::FileReader;
    std::string bytes;
    const FileReader::Outcome read = FileReader().Read(file.string(), FileReader::Links::Follow, bytes);
    if (read != FileReader::Outcome::Read)
        return fail(error,
                    read == FileReader::Outcome::Missing || read == FileReader::Outcome::Failed
                        ? "cannot be opened"
                        : FileReader::Describe(read));
    return Parse(std::move(bytes), error);
}

std::unique_ptr<MessageCatalog> MessageCatalog::Parse(std::string bytes, std::string* error)
{
    if (bytes.size() < 12)
        return fail(error, "too short for a catalogue header");
    const std::uint32_t magic = readNumber(bytes, 0, false);
    if (magic != NativeMagic && magic != SwappedMagic)
        return fail(error, "not a message catalogue (unknown magic number)");
    const bool swapped = magic == SwappedMagic;
    if (readNumber(bytes, 4, swapped) != 0)
        return fail(error, "unsupported file format revision");
    const std::uint32_t count = readNumber(bytes, 8, swapped);
    std::unique_ptr<MessageCatalog> catalog(new MessageCatalog(count == 0 ? std::string() : std::move(bytes)));
    if (count == 0)
        return catalog;
    catalog->count = count;
    catalog->swapped = swapped;
    if (catalog->bytes.size() < HeaderSize)
        return fail(error, "too short for a catalogue header");
    const std::string_view file = catalog->bytes;
    if (!catalog->readTable(readNumber(file, 12, swapped), catalog->ids, error) ||
        !catalog->readTable(readNumber(file, 16, swapped), catalog->translations, error))
        return nullptr;
    catalog->sortById();
    return catalog;
}

// The strings of one table (pairs of length and offset at tableOffset). Every
// table entry and string is checked against the file's size before it is
// touched, so a hostile file can neither make us read past its end nor allocate
// more than it holds; a string must end with the NUL msgfmt writes after each.
bool MessageCatalog::readTable(std::uint32_t tableOffset, std::vector<std::string_view>& out, std::string* error) const
{
    const std::string_view file = bytes;
    const std::uint64_t tableEnd = std::uint64_t(tableOffset) + std::uint64_t(count) * TableEntrySize;
    if (tableEnd > file.size()) {
        fail(error, "string table lies beyond the end of the file");
        return false;
    }
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = tableOffset + std::size_t(i) * TableEntrySize;
        const std::uint32_t length = readNumber(file, entry, swapped);
        const std::uint32_t offset = readNumber(file, entry + 4, swapped);
        if (std::uint64_t(offset) + length >= file.size()) {
            fail(error, "string lies beyond the end of the file");
            return false;
        }
        if (file[std::size_t(offset) + length] != '\0') {
            fail(error, "string is not terminated");
            return false;
        }
        out.push_back(file.substr(offset, length));
    }
    return true;
}

// Lookups search by halving; a catalogue not written in byte order (msgfmt always
// sorts) is put in order here instead of silently missing entries.
void MessageCatalog::sortById()
{
    if (std::is_sorted(ids.begin(), ids.end()))
        return;
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    std::vector<std::string_view> sortedIds, sortedTranslations;
    sortedIds.reserve(ids.size());
    sortedTranslations.reserve(ids.size());
    for (std::size_t i : order) {
        sortedIds.push_back(ids[i]);
        sortedTranslations.push_back(translations[i]);
    }
    ids = std::move(sortedIds);
    translations = std::move(sortedTranslations);
}

const char* MessageCatalog::Find(std::string_view messageId) const
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), messageId);
    if (it == ids.end() || *it != messageId)
        return nullptr;
    return translations[static_cast<std::size_t>(it - ids.begin())].data();
}
