#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Small helpers shared across the editor.
namespace Utils {

// A random version-4 UUID text: 36 lower-case characters, 8-4-4-4-12 hex digits.
std::string GenerateUUID();

// True when text has the 8-4-4-4-12 hexadecimal form (either case).
bool IsUUID(const std::string& text);

// Asks the desktop to open a file or link (xdg-open, without a shell). Empty text
// and text starting with "-" are refused. Nothing is reported to the caller.
void OpenWithShell(const std::string& target);
void OpenURL(const std::string& url);

// True for links a document may open: http, https and mailto.
bool IsOpenableLink(const std::string& url);

// True when a debugger (a tracer) is attached to this process.
bool IsDebuggerAttached();

// Loads an image into a new GL 2D texture (RGBA, flipped so the first row is last,
// mipmapped); 0, with an error line saying why, when the file cannot be decoded or
// is too large (see DecodeImageFile). Needs a current GL context.
unsigned int LoadTextureFromFile(std::string path, int* outWidth = nullptr, int* outHeight = nullptr);

// How a texture made from an image file is sampled and stored.
struct TextureSampling {
    int wrapS;
    int wrapT;
    int minFilter;
    int magFilter;
};

// An image decoded to 8-bit RGBA, rows bottom first as GL takes them; the pixels
// go with their owner.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, &std::free};
};

// An image file decoded, or why it could not be.
struct ImageDecoding {
    std::optional<DecodedImage> image;
    // Empty when there is an image; else why not, for a line that names the file
    // ("it is not a regular file", "it is 16384 x 16384 pixels, ...").
    std::string problem;
};

// Decodes an image file to RGBA (grey as grey in all three colours), flipped so
// its first row comes last; the flip is set per thread, so any thread may decode.
// The file is read whole first, only when it is a regular file within
// Platform::FileLimits::ImageFile, and decoded from memory, so the decoder never
// reads more than the file holds; a PNG chunk declaring more than is left of the
// file is refused. An image wider or taller than maxSide (the GL's largest
// texture, for one to be drawn), or of more than Platform::FileLimits::ImagePixels
// pixels, is refused from its header, before anything is decoded.
ImageDecoding DecodeImageFile(const std::string& path, int maxSide = std::numeric_limits<int>::max());

// DecodeImageFile with the sides bound by the current GL's largest texture, for an
// image that is to be drawn. Needs a current GL context.
ImageDecoding DecodeTextureImageFile(const std::string& path);

// A new GL 2D texture, bound, sampled as given; what it holds is the caller's to
// upload. Counted as a change of GL objects (a scene image drawn before may name
// it). Needs a current GL context.
unsigned int CreateBoundTexture(const TextureSampling& sampling);

// Uploads the image as a new mipmapped GL 2D texture sampled as given, leaving no
// texture bound; its id. Needs a current GL context.
unsigned int UploadTexture(const DecodedImage& image, const TextureSampling& sampling);

// A texture made from an image file, or why none was made.
struct ImageTexture {
    // 0 when none was made.
    unsigned int texture = 0;
    int width = 0;
    int height = 0;
    // As ImageDecoding's.
    std::string problem;
};

// The shared core of the texture loaders: DecodeTextureImageFile, then
// UploadTexture. No texture is created when the file cannot be decoded; the caller
// reports the problem. Needs a current GL context.
ImageTexture CreateTextureFromImageFile(const std::string& path, const TextureSampling& sampling);

// Fits an image size into the limits (-1: no limit) keeping its aspect ratio;
// the width limit wins when both apply.
void FitImageSize(int maxWidth, int maxHeight, int* width, int* height);

// True when the text is well-formed UTF-8 (no stray, overlong or surrogate
// sequences), the only text the editor's documents can hold.
bool IsUtf8(std::string_view text);

// The text with every byte that is not part of well-formed UTF-8 written as
// "\xNN" (lower-case hex), so that a name read from the file system or a crafted
// file can be shown and logged; well-formed text comes back unchanged.
std::string EscapeInvalidUtf8(std::string_view text);

// The text with each malformed UTF-8 sequence (a byte that starts none, or a
// sequence cut short, overlong or naming a surrogate) replaced by one U+FFFD, for
// text the GUI library draws: it would take the characters after such bytes as
// part of them. Well-formed text comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

// ASCII A-Z to a-z, byte by byte.
std::string ToLower(std::string text);

// The text without leading and trailing spaces and tabs.
std::string Trim(const std::string& text);

} // namespace Utils
