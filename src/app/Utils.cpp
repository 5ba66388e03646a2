#include "app/Utils.h"

#include "app/ResourceChanges.h"
#include "app/platform/HelperProgram.h"
#include "app/platform/RegularFile.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>
#include <utf8cpp/utf8.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>

namespace Utils {

namespace {
// A generator seeded with a full state from the system's random source, one per
// thread: every bit of a UUID comes from that state, never from a 32-bit seed.
std::mt19937_64& uuidGenerator()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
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
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", a, (b >> 16) & 0xFFFFu, (b & 0x0FFFu) | 0x4000u,
                  (c & 0x3FFFu) | 0x8000u, static_cast<unsigned long long>(node));
    return text;
}

bool IsUUID(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHex(text[i]))
            return false;
    }
    return true;
}

void OpenWithShell(const std::string& target)
{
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

void OpenURL(const std::string& url) { OpenWithShell(url); }

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    }
    return false;
}

std::optional<DecodedImage> DecodeImageFile(const std::string& path, std::uint64_t maxPixels)
{
    std::string error;
    const Corvantis::Platform::RegularFile::Stream file = Corvantis::Platform::RegularFile::OpenStream(path, error);
    if (!file)
        return std::nullopt;
    if (maxPixels != std::numeric_limits<std::uint64_t>::max()) {
        int width = 0, height = 0, channels = 0;
        // Reads the header only and puts the stream back where it was.
        if (stbi_info_from_file(file.get(), &width, &height, &channels) == 0 ||
            static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
            return std::nullopt;
    }
    // The flip is per thread: the thumbnail loader decodes images too.
    stbi_set_flip_vertically_on_load_thread(1);
    DecodedImage image;
    int channels = 0;
    image.pixels = {stbi_load_from_file(file.get(), &image.width, &image.height, &channels, 4), &stbi_image_free};
    if (image.pixels == nullptr)
        return std::nullopt;
    return image;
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.get());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

unsigned int CreateTextureFromImageFile(const std::string& path, const TextureSampling& sampling, int* outWidth,
                                        int* outHeight)
{
    const std::optional<DecodedImage> image = DecodeImageFile(path);
    if (!image)
        return 0;
    if (outWidth)
        *outWidth = image->width;
    if (outHeight)
        *outHeight = image->height;
    return UploadTexture(*image, sampling);
}

unsigned int LoadTextureFromFile(std::string path, int* outWidth, int* outHeight)
{
    const TextureSampling sampling{GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR};
    const unsigned int texture = CreateTextureFromImageFile(path, sampling, outWidth, outHeight);
    if (texture == 0)
        spdlog::error("Failed to load texture: {}", path);
    return texture;
}

void FitImageSize(int maxWidth, int maxHeight, int* width, int* height)
{
    if (width == nullptr || height == nullptr || *width <= 0 || *height <= 0)
        return;
    const double ratio = static_cast<double>(*width) / static_cast<double>(*height);
    double fittedWidth = *width;
    double fittedHeight = *height;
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

std::string ToLower(std::string text)
{
    for (char& c : text) {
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
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace Utils
