#pragma once

#include "simulation/physics/Aabb2D.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Corvantis::Physics {

// Finds the overlapping pairs among a list of boxes in about n log n + pairs time:
// a bounding-volume tree built afresh for every call is tested against itself. The
// result is exactly what testing every pair with Aabb2D::Overlaps gives, in the same
// order, also for boxes that touch, coincide, are turned inside out (minimum above
// maximum) or reach to infinity. Keeps its buffers between calls.
class BroadPhase2D {
public:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;

    // Every (i, j) with i < j and boxes[i].Overlaps(boxes[j]), ascending by i and
    // then by j. Valid until the next call.
    const std::vector<Pair>& FindPairs(const std::vector<Aabb2D>& boxes);

private:
    struct Item {
        Aabb2D box;
        std::uint32_t index = 0;
    };
    struct Node {
        Aabb2D bounds;
        std::uint32_t begin = 0; // the node's range in `items`
        std::uint32_t end = 0;
        std::uint32_t right = 0; // 0 for a leaf; the left child follows its parent
    };

    std::uint32_t build(std::uint32_t begin, std::uint32_t end);
    // The pairs within one subtree, and between two disjoint ones.
    void within(std::uint32_t node);
    void between(std::uint32_t a, std::uint32_t b);
    void report(const Item& a, const Item& b);
    // The pairs of a box outside the tree with every box in it.
    void against(std::uint32_t index, const Aabb2D& box);
    void sortFound(std::size_t boxCount);

    std::vector<Item> items; // the well-formed boxes, grouped by leaf
    std::vector<std::uint32_t> insideOut; // boxes whose minimum lies above their maximum
    std::vector<Node> nodes;
    std::vector<Pair> found; // in the order found
    std::vector<std::uint32_t> starts;
    std::vector<Pair> pairs;
};

} // namespace Corvantis::Physics
