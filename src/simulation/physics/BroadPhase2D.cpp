#include "simulation/physics/BroadPhase2D.h"

#include <algorithm>
#include <cmath>

namespace Corvantis::Physics {

namespace {

constexpr std::uint32_t LeafSize = 4;

bool wellFormed(const Aabb2D& box) { return box.minX <= box.maxX && box.minY <= box.maxY; }

bool hasNaN(const Aabb2D& box)
{
    return std::isnan(box.minX) || std::isnan(box.minY) || std::isnan(box.maxX) || std::isnan(box.maxY);
}

// How far apart the lowest and highest keys are; infinite keys on one side only
// spread infinitely, equal infinite keys not at all.
float spread(float low, float high) { return high > low ? high - low : 0.0f; }

} // namespace

const std::vector<BroadPhase2D::Pair>& BroadPhase2D::FindPairs(const std::vector<Aabb2D>& input)
{
    boxes = &input;
    order.clear();
    insideOut.clear();
    nodes.clear();
    pairs.clear();
    // A box with a coordinate that is not a number fails one of the four tests
    // against every other box, so it takes no part at all.
    for (std::uint32_t i = 0; i < input.size(); ++i) {
        if (wellFormed(input[i]))
            order.push_back(i);
        else if (!hasNaN(input[i]))
            insideOut.push_back(i);
    }
    if (!order.empty())
        build(0, static_cast<std::uint32_t>(order.size()));

    // Each well-formed box finds its partners with higher indices; collected per
    // box and sorted, the list comes out in order.
    for (std::uint32_t i = 0; i < input.size(); ++i) {
        if (!wellFormed(input[i]))
            continue;
        found.clear();
        query(input[i], i, [this](std::uint32_t j) { found.push_back(j); });
        std::sort(found.begin(), found.end());
        for (const std::uint32_t j : found)
            pairs.emplace_back(i, j);
    }
    if (insideOut.empty())
        return pairs;

    // A box turned inside out is no interval, so the tree cannot hold it; it still
    // finds its well-formed partners through the tree, because the tree's bounds
    // only rely on the partner being well formed. Among themselves they are tested
    // pair by pair: they only come from shapes given negative sizes.
    for (std::size_t a = 0; a < insideOut.size(); ++a) {
        const std::uint32_t i = insideOut[a];
        query(input[i], -1, [this, i](std::uint32_t j) { pairs.emplace_back(std::min(i, j), std::max(i, j)); });
        for (std::size_t b = a + 1; b < insideOut.size(); ++b) {
            if (input[i].Overlaps(input[insideOut[b]]))
                pairs.emplace_back(i, insideOut[b]);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Splits at the median of the boxes' lower corners along the axis on which those
// corners spread further; a leaf holds at most LeafSize boxes.
std::uint32_t BroadPhase2D::build(std::uint32_t begin, std::uint32_t end)
{
    const std::uint32_t index = static_cast<std::uint32_t>(nodes.size());
    nodes.emplace_back();

    const std::vector<Aabb2D>& all = *boxes;
    Aabb2D bounds = all[order[begin]];
    float highestMinX = bounds.minX;
    float highestMinY = bounds.minY;
    std::uint32_t highestIndex = order[begin];
    for (std::uint32_t k = begin + 1; k < end; ++k) {
        const Aabb2D& box = all[order[k]];
        bounds.minX = std::min(bounds.minX, box.minX);
        bounds.minY = std::min(bounds.minY, box.minY);
        bounds.maxX = std::max(bounds.maxX, box.maxX);
        bounds.maxY = std::max(bounds.maxY, box.maxY);
        highestMinX = std::max(highestMinX, box.minX);
        highestMinY = std::max(highestMinY, box.minY);
        highestIndex = std::max(highestIndex, order[k]);
    }
    nodes[index].bounds = bounds;
    nodes[index].highestIndex = highestIndex;
    if (end - begin <= LeafSize) {
        nodes[index].begin = begin;
        nodes[index].end = end;
        return index;
    }

    const bool alongX = spread(bounds.minX, highestMinX) >= spread(bounds.minY, highestMinY);
    const std::uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [&all, alongX](std::uint32_t a, std::uint32_t b) {
                         const float keyA = alongX ? all[a].minX : all[a].minY;
                         const float keyB = alongX ? all[b].minX : all[b].minY;
                         return keyA < keyB || (keyA == keyB && a < b);
                     });
    build(begin, middle);
    const std::uint32_t right = build(middle, end);
    nodes[index].right = right;
    return index;
}

template <typename Found>
void BroadPhase2D::query(const Aabb2D& box, std::int64_t above, Found&& report)
{
    if (nodes.empty())
        return;
    const std::vector<Aabb2D>& all = *boxes;
    stack.clear();
    stack.push_back(0);
    while (!stack.empty()) {
        const std::uint32_t nodeIndex = stack.back();
        stack.pop_back();
        const Node& node = nodes[nodeIndex];
        if (static_cast<std::int64_t>(node.highestIndex) <= above || !node.bounds.Overlaps(box))
            continue;
        if (node.right == 0) {
            for (std::uint32_t k = node.begin; k < node.end; ++k) {
                const std::uint32_t j = order[k];
                if (static_cast<std::int64_t>(j) > above && all[j].Overlaps(box))
                    report(j);
            }
            continue;
        }
        stack.push_back(node.right);
        stack.push_back(nodeIndex + 1);
    }
}

} // namespace Corvantis::Physics
