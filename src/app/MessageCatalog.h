#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One compiled GNU message catalogue (.mo) held in memory: the message ids and
// their translations. Either byte order is read; the hash table is not used.
class MessageCatalog {
public:
    // Reads a catalogue file. Null when the file cannot be opened or is not a
    // sound catalogue; error (when given) then says why. A catalogue with no
    // strings loads as an empty one.
    static std::unique_ptr<MessageCatalog> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // The same over the file's bytes.
    static std::unique_ptr<MessageCatalog> Parse(std::string_view bytes, std::string* error = nullptr);

    std::size_t Count() const { return ids.size(); }

    // The translation of an exact message id (bytes compared as unsigned), or
    // null. The text stays valid as long as the catalogue lives.
    const char* Find(std::string_view messageId) const;

private:
    MessageCatalog() = default;
    void SortById();

    // Each string keeps its own bytes (plural entries hold a NUL inside), and
    // c_str() gives callers a terminated text.
    std::vector<std::string> ids;
    std::vector<std::string> translations;
};
