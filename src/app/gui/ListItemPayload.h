#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvantis::GUI {

// A drag-and-drop record naming an item of a list: its index, and its identifier
// (a UUID), so that a drop on another list, where the index names another item,
// or on a list changed during the drag, can be told apart and refused.
struct ListItemPayload {
    // An identifier too long to carry gives index -1, which names nothing.
    static ListItemPayload Make(std::size_t index, const std::string& key);

    // Whether the item at the payload's index has this identifier.
    bool HasKey(const std::string& key) const;

    std::int32_t index = -1;
    char key[60] = {};
};

} // namespace Corvantis::GUI
