#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace Corvantis {

// The one reader of JSON documents from files: every document the editor reads
// goes through it. Reads into the JSON library's values several times faster than
// the library's own reader, for files read by the thousand (a scene's entity
// files). Keep one reader for a run of documents: it reuses its buffers.
//
// What comes out is what the library's reader gives: the same value kinds
// (non-negative integers unsigned; only "-0" comes out as an unsigned 0, which
// is written back as the same "0"), the last of duplicate keys, and for anything
// the fast path does not take (malformed text, text after the first value,
// numbers out of range) the library's reader itself decides, so its errors and
// its leniency stay as they are.
//
// Documents nested deeper than MaxDepth arrays and objects are refused: every
// copy and comparison of a value descends it recursively, so a crafted file a
// few hundred thousand levels deep would overflow the stack long after loading.
class JsonReader {
public:
    // Far deeper than any document the editor writes.
    static constexpr std::size_t MaxDepth = 512;

    JsonReader();
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The first JSON value of the text; anything after it is ignored. Malformed
    // text raises the JSON library's error (a parse error, also for a document
    // nested too deep, or out of range for a number too large). Text with at
    // least 64 bytes of spare capacity is read in place.
    nlohmann::json Parse(const std::string& text);

    // As Parse, but the whole text must be the one value: anything but white
    // space after it is a parse error. A leading UTF-8 byte-order mark is skipped.
    nlohmann::json ParseWhole(const std::string& text);

private:
    nlohmann::json parse(const std::string& text, bool whole);

    struct Parser;
    std::unique_ptr<Parser> parser;
};

} // namespace Corvantis
