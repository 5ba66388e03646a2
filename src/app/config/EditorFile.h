#pragma once

#include "app/Paths.h"
#include "app/config/Config.h"

namespace Corvantis {

// One of the editor's own documents in the settings folder (settings, recent
// projects, plugin list): a process-wide document made on first use, after the
// settings folder has been fixed. Self is the derived document class.
//
// The document always lies in the settings folder as it is now: start-up fixes
// the folder once, but should it change (a test's own folder), the document
// moves there with its record at the defaults, as a new process would find it.
//
// It is the user's own file (DocumentWriter::UserFile): people keep their settings
// in a repository of their own and link them into place, so a link in its place is
// followed, and the file it leads to is replaced beside itself with its
// permissions kept.
template <typename Self, typename T>
class EditorFile : public Config<T> {
public:
    static Self& Get()
    {
        static Self instance;
        const std::filesystem::path file = Paths::GetConfigDirectory() / instance.fileName;
        if (file != instance.GetFilePath())
            instance.rebind(file);
        return instance;
    }

    // The record, to read and change in place; call Save to keep a change.
    static T& GetData() { return Get().data; }

protected:
    explicit EditorFile(const char* fileName) : Config<T>(Paths::GetConfigDirectory() / fileName), fileName(fileName)
    {
        this->currentVersion = 1;
        this->writeOptions = DocumentWriter::UserFile;
    }

private:
    const char* fileName;
};

} // namespace Corvantis
