#pragma once

#include "app/Utils.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvantis::Graphics {

// An RGBA image with its mipmap levels made on the CPU, so that any thread can
// build them and the thread holding a GL context only uploads. A software GL
// builds mipmaps far slower than a decoder thread does, and it would do so on
// the one thread that owns the context.
//
// Each level is half the one above it on each side (rounded down, never less
// than 1), as GL sizes them, down to 1 x 1. A level's texels are box-filtered
// from the level above, colours weighted by their alpha so that transparent
// texels do not darken the edges of a sprite; the values are averaged as they
// are stored (as GL's own mipmap generation does for an RGBA8 texture).
class MipChain {
public:
    // A level's size; its texels are Pixels(level).
    struct Level {
        int width = 0;
        int height = 0;
        std::size_t offset = 0;
    };

    // The chain of the image, which becomes its first level. When memory for the
    // smaller levels is short the chain holds the first level alone, which still
    // uploads as a complete texture (only less smooth when drawn small).
    explicit MipChain(Utils::DecodedImage image);

    int Width() const { return base.width; }
    int Height() const { return base.height; }
    std::size_t LevelCount() const { return 1 + smaller.size(); }
    // The size of a level, 0 being the image itself; level < LevelCount().
    Level LevelAt(std::size_t level) const;
    // The RGBA texels of a level, rows in the image's order.
    const unsigned char* Pixels(std::size_t level) const;
    // Bytes of every level together: the texture memory the chain takes.
    std::uint64_t Bytes() const;

    // Uploads every level into a new GL 2D texture of immutable storage, sampled
    // as given, leaving no texture bound; its id (0 when the chain is empty).
    // Needs a current GL context; the caller owns the texture.
    unsigned int Upload(const Utils::TextureSampling& sampling) const;

private:
    // Makes the levels below the first; leaves none when it cannot.
    void build();

    Utils::DecodedImage base;
    // The levels below the first, their texels one after another in `texels`.
    std::vector<Level> smaller;
    std::unique_ptr<unsigned char[]> texels;
};

} // namespace Corvantis::Graphics
