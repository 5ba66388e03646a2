#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The bytes of a PNG, chunk by chunk, for decoders to be tested against: the
// header may declare any size and a chunk any length, so huge and broken images
// cost nothing to make. What the image data holds is the caller's: a reader that
// refuses an image from its header never decodes it.
class PngBuilder {
public:
    // The "IHDR" chunk: width, height, 8 bits per sample, the colour type (0 grey,
    // 2 RGB, 4 grey and alpha, 6 RGBA), no interlacing.
    PngBuilder& Header(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 0);
    // A chunk whose length field declares `declared` bytes (the data's own length
    // when not given), with its checksum.
    PngBuilder& Chunk(const std::string& type, const std::string& data, std::optional<std::uint32_t> declared = {});
    // The "IEND" chunk.
    PngBuilder& End() { return Chunk("IEND", ""); }

    // The signature and the chunks so far.
    std::string Bytes() const;
    void Write(const std::filesystem::path& file) const;

private:
    std::string chunks;
};
