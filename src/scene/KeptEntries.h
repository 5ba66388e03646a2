#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <utility>
#include <vector>

namespace Corvantis::Project {

// Entries of a stored list that loading read but could not use (the record of a
// component type this build does not have, the name of a child file that did not
// load), each with its place in the list. Saving puts them back where they were,
// unchanged, so that a save never drops what the editor did not understand.
class KeptEntries {
public:
    // position: the entry's index in the list as it was read.
    void Keep(std::size_t position, nlohmann::json entry);

    // The list (an array, or null for none) with every kept entry back at its
    // place; at the end when the list has become shorter since.
    nlohmann::json MergeInto(nlohmann::json list) const;

    bool Empty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }

private:
    // In ascending position, as a list is read.
    std::vector<std::pair<std::size_t, nlohmann::json>> entries;
};

} // namespace Corvantis::Project
