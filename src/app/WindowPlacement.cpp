/*
 * Fit keeps the work areas that have size, falls back to NoMonitor when none is left, picks the
 * area the stored rectangle overlaps most, and clamps each axis into it.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stored values may be anything an int holds: sums are taken in 64 bits.
std::int64_t overlap(std::int64_t start, std::int64_t length, std::int64_t areaStart, std::int64_t areaLength)
{
    // A negative length counts as zero. An int start plus an int length can pass the int range,
    // hence 64 bits.
    const std::int64_t end = start + std::max<std::int64_t>(length, 0);
    return std::max<std::int64_t>(0, std::min(end, areaStart + areaLength) - std::max(start, areaStart));
}

const WindowPlacement::Rect& mostOverlapped(const WindowPlacement::Rect& stored,
                                            const std::vector<WindowPlacement::Rect>& areas)
{
    // Starting from the first area at zero overlap sends ties and no overlap to it. Fit never
    // passes an empty list.
    const WindowPlacement::Rect* best = &areas.front();
    std::int64_t bestOverlap = 0;
    for (const WindowPlacement::Rect& area : areas) {
        const std::int64_t shared =
            overlap(stored.x, stored.width, area.x, area.width) * overlap(stored.y, stored.height, area.y, area.height);
        if (shared > bestOverlap) {
            bestOverlap = shared;
            best = &area;
        }
    }
    return *best;
}

// One axis: the length clamped to the area's, the start moved so that all of it lies inside.
void fitAxis(int& start, int& length, int areaStart, int areaLength)
{
    // An area narrower than MinSize gives its whole length, so the clamp bounds stay ordered. For
    // example, start -50, length 100 on a 0–1920 area becomes length 200, start 0.
    const int smallest = std::min(WindowPlacement::MinSize, areaLength);
    length = std::clamp(length, smallest, areaLength);
    const std::int64_t last = std::int64_t(areaStart) + areaLength - length;
    start = static_cast<int>(std::clamp<std::int64_t>(start, areaStart, last));
}

} // namespace

WindowPlacement::Rect WindowPlacement::Fit(const Rect& stored, const std::vector<Rect>& workAreas, bool maximised)
{
    std::vector<Rect> areas;
    for (const Rect& area : workAreas)
        if (area.width > 0 && area.height > 0)
            areas.push_back(area);
    const bool known = !areas.empty();
    if (!known)
        areas.push_back(NoMonitor);
    const Rect& area = mostOverlapped(stored, areas);
    if (maximised && known)
        return area;
    Rect fitted = stored;
    fitAxis(fitted.x, fitted.width, area.x, area.width);
    fitAxis(fitted.y, fitted.height, area.y, area.height);
    return fitted;
}
