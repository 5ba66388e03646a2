#pragma once

#include "simulation/physics/Aabb2D.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Corvantis::Physics {

// Finds the overlapping pairs among a list of boxes through a bounding-volume tree
// built afresh for every call, in about n log n + pairs time. The result is exactly
// what testing every pair with Aabb2D::Overlaps gives, in the same order, also for
// boxes that touch, coincide, are turned inside out (minimum above maximum) or
// hold infinities. Keeps its buffers between calls.
class BroadPhase2D {
public:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;

    // Every (i, j) with i < j and boxes[i].Overlaps(boxes[j]), ascending by i and
    // then by j. Valid until the next call.
    const std::vector<Pair>& FindPairs(const std::vector<Aabb2D>& boxes);

private:
    struct Node {
        Aabb2D bounds;
        std::uint32_t highestIndex = 0; // the highest box index below the node
        std::uint32_t begin = 0; // a leaf's range in `order`
        std::uint32_t end = 0;
        std::uint32_t right = 0; // 0 for a leaf; the left child follows its parent
    };

    std::uint32_t build(std::uint32_t begin, std::uint32_t end);
    // Calls found(j) for every box j in the tree that overlaps `box` and has an
    // index above `above` (every box when `above` is -1).
    template <typename Found>
    void query(const Aabb2D& box, std::int64_t above, Found&& found);

    const std::vector<Aabb2D>* boxes = nullptr;
    std::vector<std::uint32_t> order; // indices of the well-formed boxes, grouped by leaf
    std::vector<std::uint32_t> insideOut; // boxes whose minimum lies above their maximum
    std::vector<Node> nodes;
    std::vector<std::uint32_t> stack;
    std::vector<std::uint32_t> found;
    std::vector<Pair> pairs;
};

} // namespace Corvantis::Physics
