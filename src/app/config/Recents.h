#pragma once

#include "app/config/EditorFile.h"
#include "app/config/RecentsConfig.h"

namespace Corvantis {

// The recent projects document, "recents.json" in the settings folder.
class Recents : public EditorFile<Recents, RecentsConfig> {
public:
    // Puts the project at the front, dropping an older entry with the same UUID
    // (a project moved or copied elsewhere keeps one entry, with its new path).
    // A relative path is stored absolute, taken from the working folder, so the
    // entry still opens once that folder is another. Does not save: callers save
    // right after.
    void AddProject(RecentProject project);

private:
    friend class EditorFile<Recents, RecentsConfig>;
    Recents() : EditorFile("recents.json") {}
};

} // namespace Corvantis
