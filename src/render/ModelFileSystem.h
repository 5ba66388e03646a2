#pragma once

#include <assimp/IOSystem.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvantis::Platform {
class RegularFile;
}

namespace Corvantis::Graphics {

// The model library's only way to the disk while it imports. Every file it opens,
// the model and each file the model names (an OBJ's material libraries, a glTF's
// buffers), is opened here: only when it is a regular file (a FIFO or device in
// its place is refused at once, never waited on), only within
// Platform::FileLimits::Model, and only while all of one import's files stay
// within that bound together. Nothing is ever opened for writing. Every file that
// is there but refused is noted with its reason, for the import's messages (the
// library looks for files under several names: those not there are no refusal). Once `cancelled` is
// set, reads throw, which the library reports as its error, so an import stops
// at its next read. Owned by the library's importer (it deletes it); one import,
// one thread.
class ModelFileSystem : public Assimp::IOSystem {
public:
    // `cancelled` may be null (never cancelled); it must outlive the import.
    explicit ModelFileSystem(const std::atomic<bool>* cancelled);
    ~ModelFileSystem() override;

    // A file the importer opened and checked already: the library reads this one
    // when it opens the path, so nothing can be swapped in after the check.
    void Provide(const std::string& path, std::shared_ptr<Platform::RegularFile> file);

    using Assimp::IOSystem::Exists;
    using Assimp::IOSystem::Open;
    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    // "<file>: <reason>" of each file the library asked for that is there and was
    // refused.
    const std::vector<std::string>& Refusals() const { return refusals; }

private:
    // The opened file, or null with the refusal noted.
    std::shared_ptr<Platform::RegularFile> openFile(const std::string& path) const;
    void refuse(const std::string& path, const std::string& reason) const;

    const std::atomic<bool>* cancelled;
    mutable std::map<std::string, std::shared_ptr<Platform::RegularFile>> provided;
    // The size of each file opened so far, by path, for the bound on all of them.
    mutable std::map<std::string, std::uint64_t> opened;
    mutable std::vector<std::string> refusals;
};

} // namespace Corvantis::Graphics
