#include "app/MessageCatalog.h"

#include "app/platform/FileReader.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::uint32_t NativeMagic = 0x950412deu;
constexpr std::uint32_t SwappedMagic = 0xde120495u;
constexpr std::size_t HeaderSize = 28;
constexpr std::size_t TableEntrySize = 8;

bool fail(std::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// Reads the file's 32-bit numbers in the byte order its magic number announced.
class NumberReader {
public:
    explicit NumberReader(std::string_view bytes) : bytes(bytes) {}

    bool DetectByteOrder()
    {
        const std::uint32_t magic = Read(0);
        swapped = magic == SwappedMagic;
        return magic == NativeMagic || swapped;
    }

    std::uint32_t Read(std::size_t offset) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
        const std::uint32_t little =
            std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        return swapped ? __builtin_bswap32(little) : little;
    }

private:
    std::string_view bytes;
    bool swapped = false;
};

// The count strings of one table (pairs of length and offset at tableOffset).
// Every table entry and string is checked against the file's size before it is
// touched, so a hostile file can neither make us read past its end nor allocate
// more than it holds.
bool readStringTable(std::string_view bytes, const NumberReader& numbers, std::uint32_t count,
                     std::uint32_t tableOffset, std::vector<std::string>& out, std::string* error)
{
    const std::uint64_t tableEnd = std::uint64_t(tableOffset) + std::uint64_t(count) * TableEntrySize;
    if (tableEnd > bytes.size())
        return fail(error, "string table lies beyond the end of the file");
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = tableOffset + std::size_t(i) * TableEntrySize;
        const std::uint32_t length = numbers.Read(entry);
        const std::uint32_t offset = numbers.Read(entry + 4);
        if (std::uint64_t(offset) + length > bytes.size())
            return fail(error, "string lies beyond the end of the file");
        out.emplace_back(bytes.substr(offset, length));
    }
    return true;
}

} // namespace

std::unique_ptr<MessageCatalog> MessageCatalog::Load(const std::filesystem::path& file, std::string* error)
{
    // Only a regular file: a FIFO in a catalogue's place must not stop start-up.
    using Corvantis::Platform::FileReader;
    std::string bytes;
    const FileReader::Outcome read = FileReader().Read(file.string(), FileReader::Links::Follow, bytes);
    if (read != FileReader::Outcome::Read) {
        fail(error,
             read == FileReader::Outcome::Missing || read == FileReader::Outcome::Failed ? "cannot be opened"
                                                                                         : FileReader::Describe(read));
        return nullptr;
    }
    return Parse(bytes, error);
}

std::unique_ptr<MessageCatalog> MessageCatalog::Parse(std::string_view bytes, std::string* error)
{
    if (bytes.size() < 12) {
        fail(error, "too short for a catalogue header");
        return nullptr;
    }
    NumberReader numbers(bytes);
    if (!numbers.DetectByteOrder()) {
        fail(error, "not a message catalogue (unknown magic number)");
        return nullptr;
    }
    if (numbers.Read(4) != 0) {
        fail(error, "unsupported file format revision");
        return nullptr;
    }
    std::unique_ptr<MessageCatalog> catalog(new MessageCatalog());
    const std::uint32_t count = numbers.Read(8);
    if (count == 0)
        return catalog;
    if (bytes.size() < HeaderSize) {
        fail(error, "too short for a catalogue header");
        return nullptr;
    }
    if (!readStringTable(bytes, numbers, count, numbers.Read(12), catalog->ids, error) ||
        !readStringTable(bytes, numbers, count, numbers.Read(16), catalog->translations, error))
        return nullptr;
    catalog->SortById();
    return catalog;
}

// Lookups search by halving; a catalogue not written in byte order (msgfmt always
// sorts) is put in order here instead of silently missing entries.
void MessageCatalog::SortById()
{
    if (std::is_sorted(ids.begin(), ids.end()))
        return;
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    std::vector<std::string> sortedIds, sortedTranslations;
    sortedIds.reserve(ids.size());
    sortedTranslations.reserve(ids.size());
    for (std::size_t i : order) {
        sortedIds.push_back(std::move(ids[i]));
        sortedTranslations.push_back(std::move(translations[i]));
    }
    ids = std::move(sortedIds);
    translations = std::move(sortedTranslations);
}

const char* MessageCatalog::Find(std::string_view messageId) const
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), messageId,
                                     [](const std::string& id, std::string_view key) { return id < key; });
    if (it == ids.end() || *it != messageId)
        return nullptr;
    return translations[static_cast<std::size_t>(it - ids.begin())].c_str();
}
