#pragma once

#include <cstdint>
#include <string>

namespace Corvantis::Platform {

// How much of a user's file the editor takes in: one bound per kind of file, each
// fixed (no setting) and far above any real file of its kind. A file is checked
// against its bound by its size, or by what its header declares, before anything
// is allocated for it, so that a crafted or broken file (a sparse file of
// gigabytes, a header declaring more than the file holds) is refused with a line
// naming it and its size, and the editor carries on without it.
class FileLimits {
public:
    // Every document the editor reads whole: settings, recent projects, project
    // files, scenes and entities, the asset registry, materials, animation
    // sequences and drivers, layouts, the style file. The largest real ones are a
    // few megabytes (a driver of 200,000 sequences is 10 MB, the registry of as
    // many assets 40 MB); a document is parsed in memory at several times its size.
    static constexpr std::uint64_t Document = 64ull << 20;

    // The sample data of one sound: 48 minutes of 48 kHz 16-bit stereo. Also
    // keeps every size the audio library takes (below 2^31).
    static constexpr std::uint64_t Sound = 512ull << 20;

    // An image file read to be decoded: an 8192 x 8192 RGBA picture stored without
    // any compression fits.
    static constexpr std::uint64_t ImageFile = 256ull << 20;
    // The pixels of one decoded image (4 bytes each): 8192 x 8192, the largest
    // texture the editor draws or shows as a thumbnail.
    static constexpr std::uint64_t ImagePixels = 8192ull * 8192ull;

    // A model file and each file it names (material libraries, buffers), and all
    // of one model's files together. A 16 MiB OBJ already holds two million
    // triangles, far more than a scene of this editor draws; the model library
    // takes many times a file's size while it imports, so this keeps even the
    // largest import within a few gigabytes.
    static constexpr std::uint64_t Model = 256ull << 20;

    // A size for people: "512 B", "3.0 GiB".
    static std::string Bytes(std::uint64_t size);

    // Why a file of that size is refused, for a line that names the file:
    // "it is 3.0 GiB (3221225472 bytes), more than the 64.0 MiB allowed".
    static std::string TooLarge(std::uint64_t size, std::uint64_t limit);
};

} // namespace Corvantis::Platform
