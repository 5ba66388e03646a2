/*
 * Gives the model library read-only streams over files, each ModelFileStream holding its own read
 * position. Files handed in through Provide are returned as they are. Other paths are opened
 * following links; a missing file just yields null. A file that fails to open, exceeds
 * FileLimits::Model alone, or exceeds it together with every file opened so far is refused, and
 * the reason is recorded once. A shared cancellation flag is checked on every open and every read,
 * and throws to end the import.
 */
#include "render/ModelFileSystem.h"

#include "app/platform/RegularFile.h"
#include "app/platform/FileLimits.h"

#include <assimp/IOStream.hpp>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace Corvantis::Graphics {

namespace {

using Platform::RegularFile;

// Throwing rather than returning lets the import unwind from inside any read. A relaxed load is
// enough because only the flag itself is read.
void stopIfCancelled(const std::atomic<bool>* cancelled)
{
    if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed))
        throw std::runtime_error("the import was cancelled");
}

// Reads one opened file at a position of its own; never writes.
class ModelFileStream : public Assimp::IOStream {
public:
    ModelFileStream(std::shared_ptr<RegularFile> file, const std::atomic<bool>* cancelled)
        : file(std::move(file)), cancelled(cancelled)
    {
    }

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        stopIfCancelled(cancelled);
        if (size == 0 || count == 0)
            return 0;
        // Example: a 10-byte file read at position 4 for 3 items of 4 bytes has 6 bytes left, so
        // it reads 6/4 = 1 item, 4 bytes, and leaves the last 2 unread.
        const std::uint64_t left = position < file->Size() ? file->Size() - position : 0;
        // Whole items only, never past the file's end.
        const std::size_t items = static_cast<std::size_t>(std::min<std::uint64_t>(count, left / size));
        const std::size_t got = file->ReadAt(position, buffer, items * size);
        position += got;
        return got / size;
    }

    // Reports no items written; Open never hands out a stream for a write mode anyway.
    size_t Write(const void*, size_t, size_t) override { return 0; }

    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        std::uint64_t base = 0;
        if (origin == aiOrigin_CUR)
            base = position;
        else if (origin == aiOrigin_END)
            base = file->Size();
        else if (origin != aiOrigin_SET)
            return aiReturn_FAILURE;
        // Seeking exactly to the end succeeds, and a seek past it fails with position unchanged.
        // Example: for a 100-byte file at position 90 with origin CUR, offset 10 is accepted and
        // 11 refused.
        if (offset > file->Size() - std::min(base, file->Size()))
            return aiReturn_FAILURE;
        position = base + offset;
        return aiReturn_SUCCESS;
    }

    size_t Tell() const override { return static_cast<size_t>(position); }
    size_t FileSize() const override { return static_cast<size_t>(file->Size()); }
    void Flush() override {}

private:
    std::shared_ptr<RegularFile> file;
    const std::atomic<bool>* cancelled;
    std::uint64_t position = 0;
};

} // namespace

ModelFileSystem::ModelFileSystem(const std::atomic<bool>* cancelled) : cancelled(cancelled) {}

ModelFileSystem::~ModelFileSystem() = default;

void ModelFileSystem::Provide(const std::string& path, std::shared_ptr<RegularFile> file)
{
    // Recording the size here makes provided files count toward the total that later opens are
    // checked against.
    opened[path] = file->Size();
    provided[path] = std::move(file);
}

bool ModelFileSystem::Exists(const char* path) const { return path != nullptr && openFile(path) != nullptr; }

Assimp::IOStream* ModelFileSystem::Open(const char* path, const char* mode)
{
    if (path == nullptr)
        return nullptr;
    // A null mode reads as "rb". Any w, a or + refuses the open and records why.
    const std::string_view wanted = mode != nullptr ? mode : "rb";
    if (wanted.find_first_of("wa+") != std::string_view::npos) {
        refuse(path, "the model library may not write files");
        return nullptr;
    }
    std::shared_ptr<RegularFile> file = openFile(path);
    if (file == nullptr)
        return nullptr;
    // The caller owns the stream and hands it back through Close, which deletes it.
    return new ModelFileStream(std::move(file), cancelled);
}

void ModelFileSystem::Close(Assimp::IOStream* stream) { delete stream; }

std::shared_ptr<RegularFile> ModelFileSystem::openFile(const std::string& path) const
{
    stopIfCancelled(cancelled);
    // Provided files skip the size checks below; their sizes were recorded in Provide.
    if (const auto found = provided.find(path); found != provided.end())
        return found->second;
    auto file = std::make_shared<RegularFile>();
    const Platform::FileReader::Outcome outcome =
        file->OpenIn(Platform::FileReader(), path, Platform::FileReader::Links::Follow);
    // The library looks for files by several names; one that is not there is no refusal.
    if (outcome == Platform::FileReader::Outcome::Missing)
        return nullptr;
    if (outcome != Platform::FileReader::Outcome::Read) {
        refuse(path, file->Error());
        return nullptr;
    }
    if (file->Size() > Platform::FileLimits::Model) {
        refuse(path, Platform::FileLimits::TooLarge(file->Size(), Platform::FileLimits::Model));
        return nullptr;
    }
    // Only other paths are summed, so reopening a path replaces its own entry instead of counting
    // it twice. Example: with 30 and 50 bytes open under other names, a 40-byte file makes 120.
    std::uint64_t others = 0;
    for (const auto& [name, size] : opened)
        others += name == path ? 0 : size;
    if (others + file->Size() > Platform::FileLimits::Model) {
        refuse(path, "the model's files together are " + Platform::FileLimits::Bytes(others + file->Size()) +
                         ", more than the " + Platform::FileLimits::Bytes(Platform::FileLimits::Model) + " allowed");
        return nullptr;
    }
    // Only files that pass are recorded, so a refused file adds nothing to the running total.
    opened[path] = file->Size();
    return file;
}

void ModelFileSystem::refuse(const std::string& path, const std::string& reason) const
{
    // The library may ask for one file by several spellings ("a.mtl", "./a.mtl").
    std::string refusal = std::filesystem::path(path).lexically_normal().string() + ": " + reason;
    if (std::find(refusals.begin(), refusals.end(), refusal) == refusals.end())
        refusals.push_back(std::move(refusal));
}

} // namespace Corvantis::Graphics
