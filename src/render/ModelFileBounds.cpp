#include "render/ModelFileBounds.h"

#include "app/platform/RegularFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace Corvantis::Graphics {

namespace {

using Platform::RegularFile;

constexpr std::uint64_t MaxCount = std::numeric_limits<std::uint32_t>::max();

// The file's bytes from offset, at most count of them.
std::string readPart(RegularFile& file, std::uint64_t offset, std::uint64_t count)
{
    const std::uint64_t available = file.Size() > offset ? file.Size() - offset : 0;
    std::string bytes(static_cast<std::size_t>(std::min(count, available)), '\0');
    bytes.resize(file.ReadAt(offset, bytes.data(), bytes.size()));
    return bytes;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The whitespace-separated words of a line, into `words` (whose room is reused).
void splitWords(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !isSpace(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
}

std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    splitWords(line, words);
    return words;
}

// A count as the model library reads it (the leading decimal digits), or nothing
// when it has more digits than the library's 32-bit counts take.
std::optional<std::uint64_t> leadingCount(std::string_view word)
{
    std::uint64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > MaxCount)
            return std::nullopt;
    }
    return value;
}

// ---------------------------------------------------------------- PLY

enum class PlyFormat { Ascii, LittleEndian, BigEndian };
enum class PlyKind { Signed, Unsigned, Float, Unknown };

struct PlyType {
    PlyKind kind = PlyKind::Unknown;
    std::uint32_t size = 0;
};

PlyType plyType(std::string_view name)
{
    struct Named {
        std::string_view name;
        PlyType type;
    };
    static constexpr std::array<Named, 16> Types{{
        {"char", {PlyKind::Signed, 1}},
        {"int8", {PlyKind::Signed, 1}},
        {"uchar", {PlyKind::Unsigned, 1}},
        {"uint8", {PlyKind::Unsigned, 1}},
        {"short", {PlyKind::Signed, 2}},
        {"int16", {PlyKind::Signed, 2}},
        {"ushort", {PlyKind::Unsigned, 2}},
        {"uint16", {PlyKind::Unsigned, 2}},
        {"int", {PlyKind::Signed, 4}},
        {"int32", {PlyKind::Signed, 4}},
        {"uint", {PlyKind::Unsigned, 4}},
        {"uint32", {PlyKind::Unsigned, 4}},
        {"float", {PlyKind::Float, 4}},
        {"float32", {PlyKind::Float, 4}},
        {"double", {PlyKind::Float, 8}},
        {"float64", {PlyKind::Float, 8}},
    }};
    for (const Named& named : Types)
        if (named.name == name)
            return named.type;
    return {};
}

struct PlyProperty {
    bool list = false;
    // The list's length for a list, the value's for a scalar.
    PlyType first;
    PlyType item;
};

struct PlyElement {
    std::string name;
    std::uint64_t count = 0;
    std::vector<PlyProperty> properties;
    bool HasList() const
    {
        return std::any_of(properties.begin(), properties.end(), [](const PlyProperty& p) { return p.list; });
    }
};

struct PlyHeader {
    std::optional<PlyFormat> format;
    std::vector<PlyElement> elements;
    bool ended = false;
};

// The file's lines as the library reads them: a line ends at CR or LF, and one
// line break (a CR LF pair, or an empty line) is passed over before the next
// line. In a text file's body each line is one element instance.
class PlyLines {
public:
    explicit PlyLines(std::string_view text) : text(text) {}

    std::optional<std::string_view> Next()
    {
        if (at >= text.size())
            return std::nullopt;
        if (isLineEnd(text[at])) {
            while (at < text.size() && text[at] != '\n')
                ++at;
            ++at;
            if (at >= text.size())
                return std::nullopt;
        }
        const std::size_t start = at;
        while (at < text.size() && !isLineEnd(text[at]))
            ++at;
        const std::string_view line = text.substr(start, at - start);
        ++at;
        return line;
    }

    // Where a binary body starts after the line just read: past its whole line
    // break.
    std::size_t BinaryStart() const
    {
        if (at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n')
            return at + 1;
        return std::min(at, text.size());
    }

private:
    std::string_view text;
    std::size_t at = 0;
};

// Reads the header up to "end_header"; `lines` then stands at the body.
bool readPlyHeader(PlyLines& lines, PlyHeader& header, std::string& reason)
{
    lines.Next(); // "ply"
    while (const std::optional<std::string_view> line = lines.Next()) {
        const std::vector<std::string_view> words = wordsOf(*line);
        if (words.empty())
            continue;
        if (words[0] == "end_header") {
            header.ended = true;
            return true;
        }
        if (words[0] == "format" && words.size() > 1) {
            if (words[1] == "ascii")
                header.format = PlyFormat::Ascii;
            else if (words[1] == "binary_little_endian")
                header.format = PlyFormat::LittleEndian;
            else if (words[1] == "binary_big_endian")
                header.format = PlyFormat::BigEndian;
        } else if (words[0] == "element") {
            PlyElement element;
            element.name = words.size() > 1 ? std::string(words[1]) : std::string();
            const std::optional<std::uint64_t> count = words.size() > 2 ? leadingCount(words[2]) : 0;
            if (!count) {
                reason = fmt::format("it declares more '{}' elements than the model library can count", element.name);
                return false;
            }
            element.count = *count;
            header.elements.push_back(std::move(element));
        } else if (words[0] == "property" && !header.elements.empty()) {
            PlyProperty property;
            if (words.size() > 1 && words[1] == "list") {
                property.list = true;
                property.first = words.size() > 2 ? plyType(words[2]) : PlyType{};
                property.item = words.size() > 3 ? plyType(words[3]) : PlyType{};
            } else {
                property.first = words.size() > 1 ? plyType(words[1]) : PlyType{};
            }
            header.elements.back().properties.push_back(property);
        }
    }
    return true;
}

std::string endsEarly(const PlyElement& element, std::uint64_t held)
{
    return fmt::format("it declares {} '{}' elements but ends after {}", element.count, element.name, held);
}

std::string listTooLong(const PlyElement& element, std::uint64_t index, std::uint64_t declared, std::uint64_t held)
{
    return fmt::format("its '{}' element {} declares a list of {} values but holds {}", element.name, index, declared,
                       held);
}

// A binary list length as the library takes it: a negative or fractional one
// becomes a huge or truncated unsigned count.
std::uint64_t binaryLength(const unsigned char* bytes, PlyType type, bool bigEndian)
{
    std::uint64_t raw = 0;
    for (std::uint32_t i = 0; i < type.size; ++i) {
        const unsigned char byte = bytes[bigEndian ? i : type.size - 1 - i];
        raw = (raw << 8) | byte;
    }
    switch (type.kind) {
    case PlyKind::Unsigned: return raw;
    case PlyKind::Signed: {
        const std::uint64_t sign = 1ull << (type.size * 8 - 1);
        return (raw & sign) != 0 ? std::numeric_limits<std::uint64_t>::max() : raw;
    }
    case PlyKind::Float: {
        double value = 0;
        if (type.size == 4) {
            float single = 0;
            const auto bits = static_cast<std::uint32_t>(raw);
            std::memcpy(&single, &bits, sizeof(single));
            value = single;
        } else {
            std::memcpy(&value, &raw, sizeof(value));
        }
        if (!(value >= 0.0))
            return std::numeric_limits<std::uint64_t>::max();
        return value >= static_cast<double>(MaxCount) ? MaxCount + 1 : static_cast<std::uint64_t>(value);
    }
    case PlyKind::Unknown: break;
    }
    return 0;
}

bool checkPlyBinary(std::string_view text, const PlyHeader& header, std::size_t bodyStart, std::string& reason)
{
    const bool bigEndian = header.format == PlyFormat::BigEndian;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::uint64_t at = bodyStart;
    const std::uint64_t end = text.size();
    for (const PlyElement& element : header.elements) {
        // The least one instance takes: every scalar, and every list's length.
        std::uint64_t least = 0;
        for (const PlyProperty& property : element.properties)
            least += property.first.size;
        const std::uint64_t left = end - at;
        if (least == 0) {
            // Nothing is read for an instance, yet each takes memory: no more
            // instances than the file has bytes.
            if (element.count > end - bodyStart) {
                reason = endsEarly(element, end - bodyStart);
                return false;
            }
            continue;
        }
        if (element.count > left / least) {
            reason = endsEarly(element, left / least);
            return false;
        }
        if (!element.HasList()) {
            at += element.count * least;
            continue;
        }
        for (std::uint64_t index = 0; index < element.count; ++index) {
            for (const PlyProperty& property : element.properties) {
                if (end - at < property.first.size) {
                    reason = endsEarly(element, index);
                    return false;
                }
                if (!property.list) {
                    at += property.first.size;
                    continue;
                }
                const std::uint64_t length = binaryLength(bytes + at, property.first, bigEndian);
                at += property.first.size;
                const std::uint64_t room = property.item.size == 0 ? end - at : (end - at) / property.item.size;
                if (length > room || length > MaxCount) {
                    reason = listTooLong(element, index, length, room);
                    return false;
                }
                at += length * property.item.size;
            }
        }
    }
    return true;
}

// A text list length as the library takes it.
std::uint64_t textLength(std::string_view word, PlyType type)
{
    if (word.empty())
        return 0;
    if (word[0] == '-') {
        // A negative length turns into a huge unsigned one; "-0" stays 0.
        const std::optional<std::uint64_t> magnitude = leadingCount(word.substr(1));
        return magnitude && *magnitude == 0 ? 0 : std::numeric_limits<std::uint64_t>::max();
    }
    if (word[0] == '+' && type.kind != PlyKind::Unsigned)
        word.remove_prefix(1);
    const std::optional<std::uint64_t> length = leadingCount(word);
    return length ? *length : std::numeric_limits<std::uint64_t>::max();
}

bool checkPlyText(PlyLines& lines, const PlyHeader& header, std::string& reason)
{
    for (const PlyElement& element : header.elements) {
        const bool list = element.HasList();
        std::vector<std::string_view> words;
        for (std::uint64_t index = 0; index < element.count; ++index) {
            const std::optional<std::string_view> line = lines.Next();
            if (!line) {
                reason = endsEarly(element, index);
                return false;
            }
            if (!list)
                continue;
            splitWords(*line, words);
            std::size_t word = 0;
            for (const PlyProperty& property : element.properties) {
                if (word >= words.size())
                    break;
                if (!property.list) {
                    ++word;
                    continue;
                }
                const std::uint64_t length = textLength(words[word++], property.first);
                const std::uint64_t held = words.size() - word;
                if (length > held) {
                    reason = listTooLong(element, index, length, held);
                    return false;
                }
                word += static_cast<std::size_t>(length);
            }
        }
    }
    return true;
}

bool checkPly(RegularFile& file, std::string& reason)
{
    const std::string text = readPart(file, 0, file.Size());
    PlyLines lines(text);
    PlyHeader header;
    if (!readPlyHeader(lines, header, reason))
        return false;
    // A header the library cannot read either: it refuses the file itself.
    if (!header.ended || !header.format)
        return true;
    if (*header.format == PlyFormat::Ascii)
        return checkPlyText(lines, header, reason);
    return checkPlyBinary(text, header, lines.BinaryStart(), reason);
}

// ---------------------------------------------------------------- OFF

// Reads words past "#" comments.
class OffWords {
public:
    explicit OffWords(std::string_view text) : text(text) {}

    std::optional<std::string_view> Next()
    {
        for (;;) {
            while (at < text.size() && (isSpace(text[at]) || isLineEnd(text[at])))
                ++at;
            if (at >= text.size())
                return std::nullopt;
            if (text[at] != '#')
                break;
            while (at < text.size() && !isLineEnd(text[at]))
                ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !isSpace(text[at]) && !isLineEnd(text[at]) && text[at] != '#')
            ++at;
        return text.substr(start, at - start);
    }
    std::size_t Offset() const { return at; }

private:
    std::string_view text;
    std::size_t at = 0;
};

// The OFF keyword with its optional prefixes (texture, colour, normal, 4D, n-D),
// as in "OFF", "COFF", "NOFF" or "nOFF"; nothing for any other word.
std::optional<std::string> offKeyword(std::string_view word)
{
    std::string lower;
    for (const char c : word)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.size() < 3 || lower.size() > 8 || lower.compare(lower.size() - 3, 3, "off") != 0)
        return std::nullopt;
    const std::string prefix = lower.substr(0, lower.size() - 3);
    if (prefix.find_first_not_of("stcn4") != std::string::npos)
        return std::nullopt;
    return prefix;
}

bool checkOff(RegularFile& file, std::string& reason)
{
    // The header lies within the file's first part, after at most a few comments.
    constexpr std::uint64_t HeaderBytes = 64 * 1024;
    const std::string text = readPart(file, 0, HeaderBytes);
    OffWords words(text);
    const std::optional<std::string_view> first = words.Next();
    const std::optional<std::string> prefix = first ? offKeyword(*first) : std::nullopt;
    if (!prefix)
        return true;
    std::uint64_t dimensions = prefix->find('4') != std::string::npos ? 4 : 3;
    if (prefix->find('n') != std::string::npos) {
        const std::optional<std::string_view> word = words.Next();
        dimensions = word ? leadingCount(*word).value_or(MaxCount) : 0;
    }
    const std::optional<std::string_view> vertexWord = words.Next();
    const std::optional<std::string_view> faceWord = words.Next();
    if (!vertexWord || !faceWord)
        return true;
    const std::optional<std::uint64_t> vertices = leadingCount(*vertexWord);
    const std::optional<std::uint64_t> faces = leadingCount(*faceWord);
    if (!vertices || !faces) {
        reason = "it declares more vertices or faces than the model library can count";
        return false;
    }
    // A vertex takes at least its coordinates, one digit each with a space
    // between; a face at least its length, one digit.
    const std::uint64_t vertexBytes = dimensions == 0 ? 1 : std::min<std::uint64_t>(dimensions, 64) * 2 - 1;
    const std::uint64_t left = file.Size() - std::min<std::uint64_t>(file.Size(), words.Offset());
    if (*vertices > left / vertexBytes || *faces > left - *vertices * vertexBytes) {
        reason = fmt::format("it declares {} vertices and {} faces, more than its {} bytes can hold", *vertices, *faces,
                             file.Size());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- STL

// A binary STL's triangle count is taken as true when 84 bytes and 50 per
// triangle, in the library's 32-bit arithmetic, come to the file's size: a count
// whose product wraps around would pass while the file holds a few triangles.
bool checkStl(RegularFile& file, std::string& reason)
{
    constexpr std::uint64_t HeaderBytes = 84;
    constexpr std::uint64_t TriangleBytes = 50;
    if (file.Size() < HeaderBytes)
        return true;
    const std::string countBytes = readPart(file, 80, 4);
    if (countBytes.size() != 4)
        return true;
    std::uint64_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<unsigned char>(countBytes[static_cast<std::size_t>(i)]);
    const std::uint64_t needed = HeaderBytes + TriangleBytes * count;
    const auto wrapped = static_cast<std::uint32_t>(needed);
    if (wrapped == static_cast<std::uint32_t>(file.Size()) && needed != file.Size()) {
        reason = fmt::format("it declares {} triangles, more than its {} bytes can hold", count, file.Size());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- FBX

constexpr std::string_view FbxMagic = "Kaydara FBX Binary";
// The magic text, its ending bytes and the version number.
constexpr std::size_t FbxHeaderBytes = 27;
// Nodes within nodes, deeper than any exporter writes.
constexpr int MaxFbxDepth = 256;
// The most a zlib stream unpacks to per byte (runs of one byte value).
constexpr std::uint64_t MaxDeflateRatio = 1032;

// Walks the node records of a binary FBX file as the library's reader does and
// checks every array property's declared length against its packed bytes.
class FbxWalk {
public:
    FbxWalk(std::string_view bytes, std::uint32_t version) : bytes(bytes), wide(version >= 7500) {}

    // False with the reason when an array declares more than it can hold. A file
    // whose records do not fit together stops the walk: the library refuses it
    // before it reads any array.
    bool Run(std::string& reason)
    {
        std::uint64_t at = FbxHeaderBytes;
        return walkList(at, bytes.size(), 0, reason);
    }

private:
    std::optional<std::uint64_t> number(std::uint64_t at, std::size_t size) const
    {
        if (at > bytes.size() || bytes.size() - at < size)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    }

    // The nodes from `at` up to a null record or `end`; `at` ends past them.
    bool walkList(std::uint64_t& at, std::uint64_t end, int depth, std::string& reason)
    {
        const std::size_t field = wide ? 8 : 4;
        const std::uint64_t recordBytes = field * 3 + 1;
        while (at + recordBytes <= end) {
            const auto nodeEnd = number(at, field);
            const auto propertyCount = number(at + field, field);
            const auto propertyBytes = number(at + field * 2, field);
            const auto nameBytes = number(at + field * 3, 1);
            if (!nodeEnd || !propertyCount || !propertyBytes || !nameBytes)
                return stop();
            if (*nodeEnd == 0) {
                at += recordBytes;
                return true;
            }
            const std::uint64_t nameAt = at + recordBytes;
            const std::uint64_t propertiesAt = nameAt + *nameBytes;
            if (*nodeEnd > end || propertiesAt > *nodeEnd || *propertyBytes > *nodeEnd - propertiesAt)
                return stop();
            const std::string_view name = bytes.substr(nameAt, *nameBytes);
            if (!walkProperties(propertiesAt, propertiesAt + *propertyBytes, *propertyCount, name, reason))
                return false;
            if (stopped)
                return true;
            std::uint64_t child = propertiesAt + *propertyBytes;
            if (child < *nodeEnd) {
                if (depth >= MaxFbxDepth)
                    return stop();
                if (!walkList(child, *nodeEnd, depth + 1, reason))
                    return false;
                if (stopped)
                    return true;
            }
            at = *nodeEnd;
        }
        return true;
    }

    bool walkProperties(std::uint64_t at, std::uint64_t end, std::uint64_t count, std::string_view node,
                        std::string& reason)
    {
        for (std::uint64_t i = 0; i < count; ++i) {
            if (at >= end)
                return stop();
            const char type = bytes[at++];
            std::uint64_t size = 0;
            switch (type) {
            case 'C': size = 1; break;
            case 'Y': size = 2; break;
            case 'I':
            case 'F': size = 4; break;
            case 'D':
            case 'L': size = 8; break;
            case 'S':
            case 'R': {
                const auto length = number(at, 4);
                if (!length)
                    return stop();
                size = 4 + *length;
                break;
            }
            case 'f':
            case 'i':
            case 'd':
            case 'l':
            case 'b':
            case 'c': {
                const auto length = number(at, 4);
                const auto encoding = number(at + 4, 4);
                const auto packed = number(at + 8, 4);
                if (!length || !encoding || !packed)
                    return stop();
                if (!checkArray(type, *length, *encoding, *packed, node, reason))
                    return false;
                size = 12 + *packed;
                break;
            }
            default: return stop();
            }
            if (size > end - at)
                return stop();
            at += size;
        }
        return true;
    }

    bool checkArray(char type, std::uint64_t length, std::uint64_t encoding, std::uint64_t packed,
                    std::string_view node, std::string& reason)
    {
        const std::uint64_t valueBytes = (type == 'd' || type == 'l') ? 8 : (type == 'f' || type == 'i') ? 4 : 1;
        const std::uint64_t unpacked = length * valueBytes;
        const bool fits = encoding == 0 ? unpacked == packed : unpacked <= packed * MaxDeflateRatio;
        if (!fits) {
            reason = fmt::format("its '{}' array declares {} values, more than its {} stored bytes can hold", node,
                                 length, packed);
            return false;
        }
        total += unpacked;
        if (total > ModelFileBounds::MaxUnpackedBytes) {
            reason =
                "its arrays declare more than " + Platform::FileLimits::Bytes(ModelFileBounds::MaxUnpackedBytes) + " of values";
            return false;
        }
        return true;
    }

    bool stop()
    {
        stopped = true;
        return true;
    }

    std::string_view bytes;
    bool wide;
    bool stopped = false;
    std::uint64_t total = 0;
};

bool checkFbx(RegularFile& file, std::string& reason)
{
    const std::string bytes = readPart(file, 0, file.Size());
    if (bytes.size() < FbxHeaderBytes)
        return true;
    std::uint32_t version = 0;
    for (std::size_t i = 4; i-- > 0;)
        version = (version << 8) | static_cast<unsigned char>(bytes[23 + i]);
    return FbxWalk(bytes, version).Run(reason);
}

} // namespace

bool ModelFileBounds::Check(RegularFile& file, std::string& reason)
{
    const std::string start = readPart(file, 0, 32);
    // The library takes "ply" in any letter case.
    std::string mark = start.substr(0, 3);
    for (char& c : mark)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (mark == "ply" && start.size() > 3 && (isLineEnd(start[3]) || isSpace(start[3])))
        return checkPly(file, reason);
    if (startsWith(start, FbxMagic))
        return checkFbx(file, reason);
    // A binary STL has no mark of its own: its count is checked whatever the file.
    return checkOff(file, reason) && checkStl(file, reason);
}

} // namespace Corvantis::Graphics
