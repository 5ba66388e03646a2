/*
 * Builds list drag records and checks them on drop: Make copies an identifier that fits,
 * terminator included, and HasKey compares against it.
 */
#include "app/gui/ListItemPayload.h"

#include <cstring>

namespace Corvantis::GUI {

ListItemPayload ListItemPayload::Make(std::size_t index, const std::string& key)
{
    ListItemPayload payload;
    // A 36-character UUID fits; 60 characters or more give index -1.
    if (key.size() >= sizeof(payload.key) || index > INT32_MAX)
        return payload;
    payload.index = static_cast<std::int32_t>(index);
    std::memcpy(payload.key, key.c_str(), key.size() + 1);
    return payload;
}

bool ListItemPayload::HasKey(const std::string& key) const
{
    return key.size() < sizeof(this->key) && std::strncmp(key.c_str(), this->key, sizeof(this->key)) == 0;
}

} // namespace Corvantis::GUI
