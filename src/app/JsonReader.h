#pragma once

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
//
// A reader that needs only some members of a big document (an entity file)
// reads it with Read and converts at most those parts with ToJson: building and
// freeing the library's values is most of what reading a document costs. Find, At and Text look
// members up as the library's value would: the last of duplicate keys, and the
// library's own errors naming the key.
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

    // The first JSON value of the text as the fast reader holds it, accepted and
    // refused exactly as Parse accepts and refuses it (the same errors). Valid
    // until this reader reads again.
    simdjson::dom::element Read(const std::string& text);

    // What Parse gives for the value: a value of a document from Read, so it is
    // known to be within MaxDepth.
    static nlohmann::json ToJson(simdjson::dom::element value);
    // The member's value (the last of duplicate keys); nothing when there is no
    // such member or the value is not an object.
    static std::optional<simdjson::dom::element> Find(simdjson::dom::element object, std::string_view key);
    // As the library's at(): its type error for a value that is not an object,
    // its out-of-range error when the member is missing.
    static simdjson::dom::element At(simdjson::dom::element object, const char* key);
    // As JsonField::Text: the member as text, with the same errors.
    static std::string Text(simdjson::dom::element object, const char* key);
    // The library's name of the value's kind ("object", "number", ...).
    static const char* TypeName(simdjson::dom::element value);

private:
    simdjson::dom::element read(const std::string& text, bool whole);

    struct Parser;
    std::unique_ptr<Parser> parser;
};

} // namespace Corvantis
