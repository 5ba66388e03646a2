#pragma once

#include "app/Paths.h"
#include "app/config/Config.h"

namespace Corvantis {

// One of the editor's own documents in the settings folder (settings, recent
// projects, plugin list): a process-wide document made on first use, after the
// settings folder has been fixed. Self is the derived document class.
template <typename Self, typename T>
class EditorFile : public Config<T> {
public:
    static Self& Get()
    {
        static Self instance;
        return instance;
    }

    // The record, to read and change in place; call Save to keep a change.
    static T& GetData() { return Get().data; }

protected:
    explicit EditorFile(const char* fileName) : Config<T>(Paths::GetConfigDirectory() / fileName)
    {
        this->currentVersion = 1;
    }
};

} // namespace Corvantis
