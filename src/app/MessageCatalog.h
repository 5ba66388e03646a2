#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One compiled GNU message catalogue (.mo) held in memory: the file's bytes, and
// the message ids and their translations as views into them, so that the memory a
// catalogue takes stays proportional to its file however its entries overlap.
// Either byte order is read; the hash table is not used.
class MessageCatalog {
public:
    // Reads a catalogue file. Null when the file cannot be opened or is not a
    // sound catalogue; error (when given) then says why. A catalogue with no
    // strings loads as an empty one.
    static std::unique_ptr<MessageCatalog> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // The same over the file's bytes.
    static std::unique_ptr<MessageCatalog> Parse(std::string bytes, std::string* error = nullptr);

    std::size_t Count() const { return ids.size(); }

    // The translation of an exact message id (bytes compared as unsigned), or
    // null. The text stays valid as long as the catalogue lives.
    const char* Find(std::string_view messageId) const;

private:
    explicit MessageCatalog(std::string bytes) : bytes(std::move(bytes)) {}
    bool readTable(std::uint32_t tableOffset, std::vector<std::string_view>& out, std::string* error) const;
    void sortById();

    std::string bytes;
    // Each string views its bytes in the file (plural entries hold a NUL inside),
    // which the file ends with a NUL, so translations are handed out terminated.
    std::vector<std::string_view> ids;
    std::vector<std::string_view> translations;
    std::uint32_t count = 0;
    bool swapped = false;
};
