#pragma once

#include "app/platform/FileLimits.h"

#include <cstdint>
#include <string>

namespace Corvantis::Platform {
class RegularFile;
}

namespace Corvantis::Graphics {

// What a model file may make the model library allocate, checked on the file's
// own bytes before the library reads it. The library trusts the counts a file
// declares (a PLY header's element counts and list lengths, an OFF header's
// vertex and face counts, a binary STL's triangle count, a binary FBX array's
// length) and allocates for them before it finds the data missing: a file of a
// few bytes could make it take gigabytes. A file that declares more than its
// bytes can hold is refused here. Formats that declare nothing (OBJ, text STL)
// take memory in proportion to their size, which FileLimits::Model bounds; the
// library checks glTF's buffers and accessors against the data itself.
// Thread-agnostic.
class ModelFileBounds {
public:
    // The bytes a binary FBX file's arrays may unpack to, all together: four times
    // the largest model file, as compressed geometry rarely packs tighter.
    static constexpr std::uint64_t MaxUnpackedBytes = 4 * Platform::FileLimits::Model;

    // True when the file (opened for the model library, its size already within
    // FileLimits::Model) declares no more than it holds; false with the reason, which
    // names what the file declares, in `reason`.
    static bool Check(Platform::RegularFile& file, std::string& reason);
};

} // namespace Corvantis::Graphics
