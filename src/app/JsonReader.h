#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Corvantis {

// Reads JSON documents into the JSON library's values several times faster than
// the library's own reader, for files read by the thousand (a scene's entity
// files). Keep one reader for a run of documents: it reuses its buffers.
//
// What comes out is what the library's reader gives: the same value kinds
// (non-negative integers unsigned; only "-0" comes out as an unsigned 0, which
// is written back as the same "0"), the last of duplicate keys, and for anything
// the fast path does not take (malformed text, text after the first value,
// numbers out of range) the library's reader itself decides, so its errors and
// its leniency stay as they are.
class JsonReader {
public:
    JsonReader();
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The first JSON value of the text; anything after it is ignored. Malformed
    // text raises the JSON library's error (a parse error, or out of range for
    // a number too large). Text with at least 64 bytes of
    // spare capacity is read in place.
    nlohmann::json Parse(const std::string& text);

private:
    struct Parser;
    std::unique_ptr<Parser> parser;
};

} // namespace Corvantis
