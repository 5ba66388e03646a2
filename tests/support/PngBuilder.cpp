/*
 * Assembles PNG bytes in memory. Each Chunk call appends a length field, the type, the data and a
 * checksum to one string, and Bytes puts the signature in front, so the file holds the chunks in
 * the order they were added.
 */
#include "support/PngBuilder.h"

#include "support/TempDir.h"

#include <array>

namespace {

// Four bytes, most significant first, as PNG stores every length and size: 13 gives the bytes 00
// 00 00 0D.
std::string be32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The PNG checksum (CRC-32 of ISO 3309) of the chunk's type and data.
std::uint32_t crc32(const std::string& bytes)
{
    // Built once, on first use, and shared by every later call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

PngBuilder& PngBuilder::Header(std::uint32_t width, std::uint32_t height, std::uint8_t colourType)
{
    // The five trailing bytes are the bit depth, the colour type, then the compression, filter and
    // interlace methods, all 0. Together with width and height they make the 13 data bytes IHDR
    // has.
    return Chunk("IHDR", be32(width) + be32(height) + std::string{8, static_cast<char>(colourType), 0, 0, 0});
}

PngBuilder& PngBuilder::Chunk(const std::string& type, const std::string& data, std::optional<std::uint32_t> declared)
{
    // Only the length field can disagree with the data: the checksum still covers the data
    // actually written, so a wrong length is the one fault in the chunk.
    chunks += be32(declared.value_or(static_cast<std::uint32_t>(data.size())));
    chunks += type + data;
    chunks += be32(crc32(type + data));
    return *this;
}

std::string PngBuilder::Bytes() const { return std::string("\x89PNG\r\n\x1a\n", 8) + chunks; }

void PngBuilder::Write(const std::filesystem::path& file) const { TempDir::WriteFile(file, Bytes()); }
