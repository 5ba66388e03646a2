/*
 * Collects entries into a libzip archive opened with truncation, and only Write makes libzip read
 * every source and put the file on disk. Plain contents are copied into kept so their buffers
 * outlive the calls that added them; runs of zeros come from a callback source that libzip frees.
 * Read opens an archive on its own and loads each entry whole.
 */
#include "support/ZipBuilder.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

// A source of `size` zero bytes for libzip.
struct Zeros {
    std::uint64_t size;
    std::uint64_t offset = 0;
};

// The zero source's callback: it reports the size when asked for stats and fills each read with
// zeros until size bytes are given.
zip_int64_t readZeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* zeros = static_cast<Zeros*>(state);
    switch (command) {
    // Opening resets the offset, so libzip can read the source again from its start.
    case ZIP_SOURCE_OPEN: zeros->offset = 0; return 0;
    case ZIP_SOURCE_READ: {
        // Once every byte is given the count is 0, which ends the data for libzip.
        const zip_uint64_t count = std::min<zip_uint64_t>(length, zeros->size - zeros->offset);
        std::memset(data, 0, count);
        zeros->offset += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zeros->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: delete zeros; return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

} // namespace

ZipBuilder::ZipBuilder(std::filesystem::path file)
{
    int error = 0;
    // If opening fails archive stays null and Write returns false; the error code is not kept.
    archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
}

ZipBuilder::~ZipBuilder()
{
    if (archive != nullptr)
        zip_discard(archive);
}

ZipBuilder& ZipBuilder::Add(const std::string& name, const std::string& bytes)
{
    // A deque keeps earlier strings at their addresses while new ones are added, so each buffer
    // handed over stays valid until Write.
    const std::string& data = kept.emplace_back(bytes);
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    return *this;
}

ZipBuilder& ZipBuilder::AddStored(const std::string& name, const std::string& bytes)
{
    Add(name, bytes);
    zip_set_file_compression(archive, zip_name_locate(archive, name.c_str(), 0), ZIP_CM_STORE, 0);
    return *this;
}

ZipBuilder& ZipBuilder::AddZeros(const std::string& name, std::uint64_t size)
{
    zip_source_t* source = zip_source_function(archive, readZeros, new Zeros{size});
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // The fastest deflate: the archive is a test input, not a product.
    zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 1);
    return *this;
}

ZipBuilder& ZipBuilder::AddLink(const std::string& name, const std::string& target)
{
    Add(name, target);
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    // The Unix mode goes in the upper 16 bits of the external attributes; the link type makes
    // readers take the content as the target.
    zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    return *this;
}

ZipBuilder& ZipBuilder::AddFolder(const std::string& name)
{
    zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    return *this;
}

bool ZipBuilder::Write()
{
    if (archive == nullptr)
        return false;
    // On failure archive stays set, so the destructor discards it.
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "zip: %s\n", zip_strerror(archive));
        return false;
    }
    archive = nullptr;
    return true;
}

std::vector<std::pair<std::string, std::string>> ZipBuilder::Read(const std::filesystem::path& file)
{
    std::vector<std::pair<std::string, std::string>> entries;
    int error = 0;
    zip_t* reading = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (reading == nullptr)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(reading, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(reading, i, 0, &stat);
        // Sized from the entry's stat; an entry that cannot be opened comes back as that many zero
        // bytes.
        std::string bytes(stat.size, '\0');
        zip_file_t* entry = zip_fopen_index(reading, i, 0);
        if (entry != nullptr) {
            zip_fread(entry, bytes.data(), bytes.size());
            zip_fclose(entry);
        }
        entries.emplace_back(stat.name, bytes);
    }
    zip_discard(reading);
    return entries;
}
