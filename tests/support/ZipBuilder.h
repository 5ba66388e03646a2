#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct zip;

// Builds a zip archive entry by entry with libzip, hostile ones included: names
// with folder parts, links, folders, huge runs of zeros that are produced while
// they are compressed (never held in memory). Write puts the archive on disk.
class ZipBuilder {
public:
    explicit ZipBuilder(std::filesystem::path file);
    ~ZipBuilder();
    ZipBuilder(const ZipBuilder&) = delete;
    ZipBuilder& operator=(const ZipBuilder&) = delete;

    ZipBuilder& Add(const std::string& name, const std::string& bytes);
    // An entry stored without compression: thousands of them are written in a
    // moment, where deflating each would set up and tear down a compressor.
    ZipBuilder& AddStored(const std::string& name, const std::string& bytes);
    ZipBuilder& AddZeros(const std::string& name, std::uint64_t size);
    ZipBuilder& AddLink(const std::string& name, const std::string& target);
    ZipBuilder& AddFolder(const std::string& name);
    // False (with libzip's reason on standard error) when it could not be written.
    bool Write();

    // The entries of an archive by name, in archive order, as libzip reads them.
    static std::vector<std::pair<std::string, std::string>> Read(const std::filesystem::path& file);

private:
    zip* archive = nullptr;
    // Contents handed to libzip, kept until it has written them.
    std::deque<std::string> kept;
};
