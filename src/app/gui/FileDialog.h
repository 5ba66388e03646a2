#pragma once

#include "app/gui/FileFilter.h"
#include "app/gui/FolderListing.h"
#include "app/gui/Icons.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::GUI {

// The editor's file and folder picker: one shared instance, used by key. A caller
// opens it with a key, title, filter and settings, displays that key every frame,
// and once Display reports the dialog closed reads IsOk and the chosen path, then
// calls Close. One key is open at a time; opening another replaces it.
class FileDialog {
public:
    enum class Mode { OpenFile, SaveFile, ChooseFolder };

    // Flag bit of Config::flags: the dialog is a modal popup, else a window.
    static constexpr int FlagModal = 512;

    static constexpr const char* FolderIcon = ICON_CI_FOLDER;
    static constexpr const char* FileIcon = ICON_CI_FILE;

    struct Config {
        // Start folder; empty starts in the working folder, a missing one in its
        // nearest existing parent.
        std::string path;
        // Name proposed in the file-name field.
        std::string fileName;
        int flags = 0;
        Mode mode = Mode::OpenFile;
    };

    static FileDialog& Get();

    void Open(const std::string& key, const std::string& title, const std::string& filter, const Config& config);

    // Draws the dialog when key is the open one. True from the frame in which the
    // user confirmed or cancelled (or closed the window) until Close.
    bool Display(const std::string& key, ImGuiWindowFlags flags = 0, ImVec2 minSize = ImVec2(0.0f, 0.0f),
                 ImVec2 maxSize = ImVec2(FLT_MAX, FLT_MAX));

    bool IsOpened() const { return !openKey.empty(); }
    bool IsOpened(const std::string& key) const { return IsOpened() && openKey == key; }
    // Display has reported key's dialog closed and it was not closed or opened since.
    bool WasAnswered(const std::string& key) const { return IsOpened(key) && answered; }
    // The user confirmed a choice.
    bool IsOk() const { return answered && accepted; }
    // The chosen file or folder; empty unless confirmed.
    std::string GetFilePathName() const;
    // The folder shown, or after a confirmed choice the folder of the chosen file
    // (the chosen folder itself when choosing folders).
    std::string GetCurrentPath() const { return currentFolder.string(); }
    // The chosen file's name once confirmed, else the text of the file-name field.
    std::string GetCurrentFileName() const;
    void Close();

    // What the dialog lists now, and any error shown in it.
    const std::vector<FolderListing::Entry>& GetEntries() const { return entries; }
    const std::string& GetError() const { return errorText; }
    // The title of the window (or popup) for the key, as the GUI library names it.
    std::string WindowName() const { return title + "##" + openKey; }

private:
    FileDialog() = default;

    void drawContents();
    void drawPathBar();
    void drawEntries();
    void drawNameRow();
    void drawButtonRow();
    void drawOverwriteQuestion();

    void navigate(const std::filesystem::path& folder);
    void confirm();
    void confirmFile(const std::string& typed);
    void accept(const std::filesystem::path& chosen);
    void cancel();
    const char* confirmLabel() const;

    std::string openKey;
    std::string title;
    FileFilter filter;
    Mode mode = Mode::OpenFile;
    int configFlags = 0;
    std::filesystem::path currentFolder;
    std::string fileName;
    std::vector<FolderListing::Entry> entries;
    int selected = -1;
    bool showHidden = false;
    std::string errorText;
    bool windowOpen = false;
    bool answered = false;
    bool accepted = false;
    std::filesystem::path chosenPath;
    bool askOverwrite = false;
    std::filesystem::path overwriteTarget;
    // Deferred until the list is drawn: the list must not change under its loop.
    std::optional<std::filesystem::path> pendingFolder;
    bool pendingConfirm = false;
};

} // namespace Corvantis::GUI
