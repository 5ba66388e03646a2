#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace Corvantis::GUI {

// What the project browser does to files on disk: new folders and new documents,
// deleting to the trash, and whether a file may be opened without asking. Each
// step says whether it was done and, when not, why, in words for the user.
class BrowserFileActions {
public:
    struct Outcome {
        bool done = false;
        std::string message;
    };

    // The documents "Create New" makes, each chosen with a save dialog (which
    // asks before replacing a file).
    enum class NewFile { Material, LuaScript, TextDocument, AnimationDriver, Animation };
    struct NewFileKind {
        NewFile kind;
        // The menu item, the file dialog's key and title, and its filter (whose
        // extension the dialog adds to a name typed without it).
        const char* menuLabel;
        const char* dialogKey;
        const char* dialogTitle;
        const char* filter;
    };
    static const std::array<NewFileKind, 5>& NewFileKinds();
    static const NewFileKind& Describe(NewFile kind);

    // Why the text cannot name a new folder (empty when it can): it must be one
    // plain name, not empty, not "." or "..", without "/".
    static std::string FolderNameProblem(const std::string& name);
    // Makes the folder name inside parent; not done when the name is not one
    // plain name, something of that name exists there or the system refuses.
    static Outcome CreateFolder(const std::filesystem::path& parent, const std::string& name);

    // Writes a new document of the kind to the file, replacing one that is there
    // (the save dialog has asked). Materials, drivers and animations get a new
    // UUID and their default content, scripts and text documents are empty.
    static Outcome CreateFile(NewFile kind, const std::filesystem::path& file);

    // Moves a file, or a folder with its contents, to the desktop's trash, and
    // drops the asset records of what was moved from the open project's registry.
    // Nothing is erased: a file the trash does not take stays where it is.
    static Outcome MoveToTrash(const std::filesystem::path& path);

    // Whether opening the file with the desktop could run a program rather than
    // show a document: executables and desktop entries (".desktop"). The user is
    // asked first.
    static bool AsksBeforeOpening(const std::filesystem::path& path);
};

} // namespace Corvantis::GUI
