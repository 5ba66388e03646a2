/*
 * Small editor helpers: random UUID text and its check, opening targets through xdg-open, tracer
 * detection, image loading, size fitting, and UTF-8 and ASCII text handling. Images take one path.
 * DecodeImageFile reads the whole file, rejects oversized PNG chunks, then rejects by header size
 * before decoding to RGBA. CreateTextureFromImageFile adds the GL limit and uploads through
 * UploadTexture, which builds on CreateBoundTexture. LoadTextureFromFile wraps all of this with
 * fixed sampling and an error line.
 */
#include "app/Utils.h"

#include "app/ResourceChanges.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "app/platform/HelperProgram.h"

#include <fmt/format.h>
#include <glad/gl.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>
#include <utf8cpp/utf8.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace Utils {

namespace {
// Why a PNG's chunks cannot be taken: one declaring more bytes than are left of
// the file (the decoder would make room for all it declares before reading);
// nothing for a PNG whose chunks fit, or for any other kind of file.
std::optional<std::string> pngChunkProblem(std::string_view bytes)
{
    constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(Signature))
        return std::nullopt;
    // Length and type before the data, a checksum after it.
    constexpr std::size_t Framing = 12;
    // Walks the chunks from just after the signature. Fewer than 12 bytes left ends the walk
    // without complaint. Each declared length is at most what is left, so the offset never passes
    // the end and the subtraction in the loop test cannot wrap.
    std::size_t offset = Signature.size();
    while (bytes.size() - offset >= Framing) {
        const auto* at = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
        const std::uint64_t length =
            std::uint64_t{at[0]} << 24 | std::uint64_t{at[1]} << 16 | std::uint64_t{at[2]} << 8 | std::uint64_t{at[3]};
        const std::string_view type = bytes.substr(offset + 4, 4);
        // The bytes after this chunk's framing. For example, in a 100-byte file the first chunk at
        // offset 8 has 80 left; if it declares 13, the next chunk starts at 8 + 12 + 13 = 33.
        const std::size_t left = bytes.size() - offset - Framing;
        if (length > left) {
            std::string shown(type);
            for (char& c : shown) {
                // High bytes are caught whichever signedness char has: negative by the first test,
                // above 0x7E by the second.
                if (c < 0x20 || c > 0x7E)
                    c = '?';
            }
            return fmt::format("its PNG chunk \"{}\" declares {} bytes, but only {} are left in the file", shown,
                               length, left);
        }
        if (type == "IEND")
            break;
        offset += Framing + static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

// A generator seeded with a full state from the system's random source, one per
// thread: every bit of a UUID comes from that state, never from a 32-bit seed.
std::mt19937_64& uuidGenerator()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        // mt19937_64 keeps 312 64-bit words of state, so 624 32-bit values fill all of it.
        std::array<std::uint32_t, std::mt19937_64::state_size * 2> seed{};
        for (auto& value : seed)
            value = device();
        std::seed_seq sequence(seed.begin(), seed.end());
        return std::mt19937_64(sequence);
    }();
    return generator;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
} // namespace

std::string GenerateUUID()
{
    auto& generator = uuidGenerator();
    const std::uint64_t high = generator();
    const std::uint64_t low = generator();

    const auto a = static_cast<std::uint32_t>(high >> 32);
    const auto b = static_cast<std::uint32_t>(high);
    const auto c = static_cast<std::uint32_t>(low >> 48);
    const std::uint64_t node = low & 0xFFFFFFFFFFFFull;

    char text[37];
    // The first 8 and next 4 digits come straight from high. The third group is b's low 12 bits
    // with the version nibble 4, so b = 0x1234ABCD gives "1234" and "4bcd". The fourth group has
    // its top bits set to binary 10, so c = 0xFFFF gives "bfff". The node is low's bottom 48 bits.
    // The 37-byte buffer holds 36 characters and the terminator.
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", a, (b >> 16) & 0xFFFFu, (b & 0x0FFFu) | 0x4000u,
                  (c & 0x3FFFu) | 0x8000u, static_cast<unsigned long long>(node));
    return text;
}

bool IsUUID(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the dash positions and hex digits are checked; the version and variant digits may
        // be anything.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHex(text[i]))
            return false;
    }
    return true;
}

void OpenWithShell(const std::string& target)
{
    // A leading "-" would reach xdg-open as an option rather than a target.
    if (target.empty() || target.front() == '-') {
        spdlog::warn("Refusing to open '{}'", target);
        return;
    }
    // xdg-open hands the target to the desktop and returns; the reaper collects it.
    Corvantis::Platform::HelperProgram::Start({"xdg-open", target});
}

bool IsOpenableLink(const std::string& url)
{
    const std::string lower = ToLower(url);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

// Makes no scheme test of its own.
void OpenURL(const std::string& url) { OpenWithShell(url); }

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field's value follows the 10-character label; stol skips the whitespace before it. A
        // nonzero tracer pid means traced. An unreadable file gives false.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    }
    return false;
}

ImageDecoding DecodeImageFile(const std::string& path, int maxSide)
{
    using Corvantis::Platform::FileLimits;
    using Corvantis::Platform::FileReader;
    ImageDecoding decoding;
    std::string bytes;
    const FileReader reader;
    const FileReader::Outcome read = reader.Read(path, FileReader::Links::Follow, bytes, FileLimits::ImageFile);
    if (read != FileReader::Outcome::Read) {
        decoding.problem = reader.Explain(read, path, FileLimits::ImageFile);
        return decoding;
    }
    if (auto problem = pngChunkProblem(bytes)) {
        decoding.problem = std::move(*problem);
        return decoding;
    }
    // The decoder takes an int length: the file bound keeps well below it.
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads only the header for its size, so every refusal below happens before any pixel buffer
    // is made.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        decoding.problem = "it is not an image in a format that can be read";
        return decoding;
    }
    if (width > maxSide || height > maxSide) {
        decoding.problem = fmt::format("it is {} x {} pixels, larger than the {} x {} the graphics driver takes", width,
                                       height, maxSide, maxSide);
        return decoding;
    }
    // Multiplied in 64 bits: two sides near the int limit would overflow int.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > FileLimits::ImagePixels) {
        decoding.problem = fmt::format("it is {} x {} pixels, more than the {} pixels allowed", width, height,
                                       FileLimits::ImagePixels);
        return decoding;
    }
    // The flip is per thread: the thumbnail loader decodes images too.
    stbi_set_flip_vertically_on_load_thread(1);
    DecodedImage image;
    // Asking for 4 channels always gives RGBA; `channels` still reports the file's own count. The
    // deleter is swapped to the decoder's own free.
    image.pixels = {stbi_load_from_memory(data, length, &image.width, &image.height, &channels, 4), &stbi_image_free};
    if (image.pixels == nullptr) {
        decoding.problem = "its image data is damaged";
        return decoding;
    }
    decoding.image = std::move(image);
    return decoding;
}

unsigned int CreateBoundTexture(const TextureSampling& sampling)
{
    GLuint texture = 0;
    Corvantis::Graphics::ResourceChanges::Note();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
    return texture;
}

unsigned int UploadTexture(const DecodedImage& image, const TextureSampling& sampling)
{
    const unsigned int texture = CreateBoundTexture(sampling);
    // Each RGBA row is a multiple of 4 bytes, so 4-byte alignment fits any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.get());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

ImageDecoding DecodeTextureImageFile(const std::string& path)
{
    GLint maxSide = 0;
    // maxSide starts at 0, so if the query writes nothing every image is refused as too large.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return DecodeImageFile(path, maxSide);
}

ImageTexture CreateTextureFromImageFile(const std::string& path, const TextureSampling& sampling)
{
    ImageDecoding decoding = DecodeTextureImageFile(path);
    if (!decoding.image)
        return {0, 0, 0, std::move(decoding.problem)};
    const DecodedImage& image = *decoding.image;
    return {UploadTexture(image, sampling), image.width, image.height, {}};
}

unsigned int LoadTextureFromFile(std::string path, int* outWidth, int* outHeight)
{
    // A GL_LINEAR minification filter samples only the base level, so these textures draw without
    // their mipmaps.
    const TextureSampling sampling{GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR};
    const ImageTexture made = CreateTextureFromImageFile(path, sampling);
    if (made.texture == 0) {
        spdlog::error("Failed to load texture: {}: {}", path, made.problem);
        return 0;
    }
    if (outWidth)
        *outWidth = made.width;
    if (outHeight)
        *outHeight = made.height;
    return made.texture;
}

void FitImageSize(int maxWidth, int maxHeight, int* width, int* height)
{
    if (width == nullptr || height == nullptr || *width <= 0 || *height <= 0)
        return;
    const double ratio = static_cast<double>(*width) / static_cast<double>(*height);
    double fittedWidth = *width;
    double fittedHeight = *height;
    // Both tests read the original size, so the width limit overrides. For example, 400 x 300 in
    // 200 x 200: the height step gives 266.67 x 200, then the width step gives 200 x 150. Results
    // are truncated.
    if (maxHeight != -1 && *height > maxHeight) {
        fittedHeight = maxHeight;
        fittedWidth = maxHeight * ratio;
    }
    if (maxWidth != -1 && *width > maxWidth) {
        fittedWidth = maxWidth;
        fittedHeight = maxWidth / ratio;
    }
    *width = static_cast<int>(fittedWidth);
    *height = static_cast<int>(fittedHeight);
}

bool IsUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

std::string EscapeInvalidUtf8(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    auto rest = text.begin();
    while (rest != text.end()) {
        // After writing the first byte of a bad sequence, the search resumes at the very next
        // byte. So "a\xFFb" becomes "a\\xffb".
        const auto invalid = utf8::find_invalid(rest, text.end());
        escaped.append(rest, invalid);
        if (invalid == text.end())
            break;
        char byte[5];
        std::snprintf(byte, sizeof byte, "\\x%02x", static_cast<unsigned char>(*invalid));
        escaped += byte;
        rest = invalid + 1;
    }
    return escaped;
}

std::string ReplaceInvalidUtf8(std::string_view text)
{
    std::string replaced;
    replaced.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced));
    return replaced;
}

std::string ToLower(std::string text)
{
    for (char& c : text) {
        // Bytes 128 and above are untouched, so multi-byte characters stay intact.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // " \tab  " gives "ab"; a text of only blanks gives empty.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace Utils
