#pragma once

#include <string>
#include <string_view>

namespace Corvantis {

// File-system paths kept in the editor's UTF-8 documents. A path is a string of
// bytes that need not be UTF-8 (a folder named in Latin-1), while a document can
// only hold UTF-8 text: written as it is, such a path would come back with
// replacement characters and name no file.
class PathText {
public:
    // The text a document stores: a UTF-8 path as it is, so documents read the
    // same whatever build wrote them; any other path (and one that itself starts
    // with "file://") as "file://" followed by the path with each byte outside
    // well-formed UTF-8, and each "%", written as "%XX".
    static std::string Encode(std::string_view path);

    // The path a stored text names, byte for byte: the inverse of Encode. In a
    // "file://" text, a "%" that is not followed by two hexadecimal digits, or
    // is followed by "00", stays as it is (a path never holds a zero byte).
    static std::string Decode(std::string_view text);
};

} // namespace Corvantis
