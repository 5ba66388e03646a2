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

Aabb2D merged(const Aabb2D& a, const Aabb2D& b)
{
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

} // namespace

const std::vector<BroadPhase2D::Pair>& BroadPhase2D::FindPairs(const std::vector<Aabb2D>& boxes)
{
    items.clear();
    insideOut.clear();
    nodes.clear();
    found.clear();
    // A box with a coordinate that is not a number fails one of the four tests
    // against every other box, so it takes no part at all.
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (wellFormed(boxes[i]))
            items.push_back({boxes[i], i});
        else if (!hasNaN(boxes[i]))
            insideOut.push_back(i);
    }
    if (!items.empty()) {
        build(0, static_cast<std::uint32_t>(items.size()));
        within(0);
    }
    // A box turned inside out is no interval, so the tree cannot hold it; it still
    // finds its well-formed partners through the tree, because the tree's bounds
    // only rely on the partner being well formed. Among themselves they are tested
    // pair by pair: they only come from shapes given negative sizes.
    for (std::size_t a = 0; a < insideOut.size(); ++a) {
        const std::uint32_t i = insideOut[a];
        against(i, boxes[i]);
        for (std::size_t b = a + 1; b < insideOut.size(); ++b) {
            if (boxes[i].Overlaps(boxes[insideOut[b]]))
                found.emplace_back(i, insideOut[b]);
        }
    }
    sortFound(boxes.size());
    return pairs;
}

// Splits at the median of the boxes' lower corners along the axis on which those
// corners spread further; a leaf holds at most LeafSize boxes.
std::uint32_t BroadPhase2D::build(std::uint32_t begin, std::uint32_t end)
{
    const std::uint32_t index = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back({{}, begin, end, 0});
    if (end - begin <= LeafSize) {
        Aabb2D bounds = items[begin].box;
        for (std::uint32_t k = begin + 1; k < end; ++k)
            bounds = merged(bounds, items[k].box);
        nodes[index].bounds = bounds;
        return index;
    }

    float lowX = items[begin].box.minX;
    float highX = lowX;
    float lowY = items[begin].box.minY;
    float highY = lowY;
    for (std::uint32_t k = begin + 1; k < end; ++k) {
        lowX = std::min(lowX, items[k].box.minX);
        highX = std::max(highX, items[k].box.minX);
        lowY = std::min(lowY, items[k].box.minY);
        highY = std::max(highY, items[k].box.minY);
    }
    const std::uint32_t middle = begin + (end - begin) / 2;
    const auto byKey = [](auto key) {
        return
            [key](const Item& a, const Item& b) { return key(a) < key(b) || (key(a) == key(b) && a.index < b.index); };
    };
    if (spread(lowX, highX) >= spread(lowY, highY))
        std::nth_element(items.begin() + begin, items.begin() + middle, items.begin() + end,
                         byKey([](const Item& item) { return item.box.minX; }));
    else
        std::nth_element(items.begin() + begin, items.begin() + middle, items.begin() + end,
                         byKey([](const Item& item) { return item.box.minY; }));

    const std::uint32_t left = build(begin, middle);
    const std::uint32_t right = build(middle, end);
    nodes[index].right = right;
    nodes[index].bounds = merged(nodes[left].bounds, nodes[right].bounds);
    return index;
}

void BroadPhase2D::within(std::uint32_t index)
{
    const Node& node = nodes[index];
    if (node.right == 0) {
        for (std::uint32_t a = node.begin; a < node.end; ++a) {
            for (std::uint32_t b = a + 1; b < node.end; ++b)
                report(items[a], items[b]);
        }
        return;
    }
    within(index + 1);
    within(node.right);
    between(index + 1, node.right);
}

// Two boxes in different subtrees can only overlap where the subtrees' bounds do.
void BroadPhase2D::between(std::uint32_t a, std::uint32_t b)
{
    const Node& first = nodes[a];
    const Node& second = nodes[b];
    if (!first.bounds.Overlaps(second.bounds))
        return;
    const bool firstLeaf = first.right == 0;
    const bool secondLeaf = second.right == 0;
    if (firstLeaf && secondLeaf) {
        for (std::uint32_t i = first.begin; i < first.end; ++i) {
            for (std::uint32_t j = second.begin; j < second.end; ++j)
                report(items[i], items[j]);
        }
        return;
    }
    // Open the larger node, so that both sides shrink alike.
    if (secondLeaf || (!firstLeaf && first.end - first.begin >= second.end - second.begin)) {
        between(a + 1, b);
        between(first.right, b);
    } else {
        between(a, b + 1);
        between(a, second.right);
    }
}

void BroadPhase2D::report(const Item& a, const Item& b)
{
    if (a.box.Overlaps(b.box))
        found.emplace_back(std::min(a.index, b.index), std::max(a.index, b.index));
}

void BroadPhase2D::against(std::uint32_t index, const Aabb2D& box)
{
    if (nodes.empty())
        return;
    std::vector<std::uint32_t> open{0};
    while (!open.empty()) {
        const std::uint32_t at = open.back();
        open.pop_back();
        const Node& node = nodes[at];
        if (!node.bounds.Overlaps(box))
            continue;
        if (node.right != 0) {
            open.push_back(at + 1);
            open.push_back(node.right);
            continue;
        }
        for (std::uint32_t k = node.begin; k < node.end; ++k) {
            if (items[k].box.Overlaps(box))
                found.emplace_back(std::min(index, items[k].index), std::max(index, items[k].index));
        }
    }
}

// Bucketed by the first index (counting sort), then each bucket by the second.
void BroadPhase2D::sortFound(std::size_t boxCount)
{
    starts.assign(boxCount + 1, 0);
    for (const Pair& pair : found)
        ++starts[pair.first + 1];
    for (std::size_t i = 1; i <= boxCount; ++i)
        starts[i] += starts[i - 1];
    pairs.resize(found.size());
    for (const Pair& pair : found)
        pairs[starts[pair.first]++] = pair;
    // Each start now marks the end of its bucket.
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < boxCount; ++i) {
        std::sort(pairs.begin() + begin, pairs.begin() + starts[i]);
        begin = starts[i];
    }
}

} // namespace Corvantis::Physics
