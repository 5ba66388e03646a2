/*
 * Records list entries loading could not use, each with its position as read, and splices them
 * back into the list being saved.
 */
#include "scene/KeptEntries.h"

#include <algorithm>

namespace Corvantis::Project {

void KeptEntries::Keep(std::size_t position, nlohmann::json entry)
{
    // upper_bound places an entry after others with the same position, keeping their order of
    // arrival.
    const auto after = std::upper_bound(entries.begin(), entries.end(), position,
                                        [](std::size_t wanted, const auto& kept) { return wanted < kept.first; });
    entries.emplace(after, position, std::move(entry));
}

nlohmann::json KeptEntries::MergeInto(nlohmann::json list) const
{
    if (entries.empty())
        return list;
    if (list.is_null())
        list = nlohmann::json::array();
    // Inserting in ascending order lets each position count the kept entries before it: read [A,
    // X, B] keeping X at 1, then saved [A, B] becomes [A, X, B].
    for (const auto& [position, entry] : entries) {
        const std::size_t at = std::min(position, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
    return list;
}

} // namespace Corvantis::Project
