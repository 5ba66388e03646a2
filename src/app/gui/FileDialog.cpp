/*
 * Runs one file or folder picker that callers share by key. Open resets the state and lists the
 * start folder; Display draws the picker each frame as a window or a modal popup and returns true
 * once the user has answered; Close frees the key. Clicks in the list and on the buttons only
 * record pendingFolder or pendingConfirm, and drawContents acts on these once the list or buttons
 * are drawn. confirm and confirmFile turn the typed name or the selection into a path: they
 * navigate, show an error, ask before overwriting, or call accept. accept and cancel both set
 * answered, which Display reports.
 */
#include "app/gui/FileDialog.h"

#include "app/Gettext.h"
#include "app/Utils.h"
#include "app/gui/DialogButtons.h"
#include "app/gui/Window.h"
#include "app/platform/FileLimits.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <spdlog/spdlog.h>

#include <system_error>

namespace Corvantis::GUI {

namespace fs = std::filesystem;

namespace {

// Absolute, without "." and ".." parts and without a trailing separator, so that
// the path bar and ".." work on the folder as typed (links are not resolved).
fs::path normalised(const fs::path& path)
{
    // fs::absolute can fail, for instance when the working folder cannot be read; the path is then
    // kept as given.
    std::error_code error;
    fs::path result = fs::absolute(path, error);
    if (error)
        result = path;
    result = result.lexically_normal();
    // A path such as "/a/b/" keeps an empty last part after lexically_normal, and parent_path
    // turns it into "/a/b". A root such as "/" also has no filename but is kept as it is.
    if (!result.has_filename() && result != result.root_path())
        result = result.parent_path();
    return result;
}

fs::path startFolder(const std::string& requested)
{
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (requested.empty())
        return normalised(working);
    fs::path folder = normalised(requested);
    // Climbs toward the root until an existing folder is found. For example, "/home/u/gone/x"
    // becomes "/home/u" when neither "gone" nor "x" exists. The loop stops at the root, which has
    // no relative path.
    while (!fs::is_directory(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    // When not even the root is a folder, the dialog starts in the working folder.
    return fs::is_directory(folder, error) ? folder : normalised(working);
}

} // namespace

FileDialog& FileDialog::Get()
{
    static FileDialog instance;
    return instance;
}

void FileDialog::Open(const std::string& key, const std::string& newTitle, const std::string& filterText,
                      const Config& config)
{
    // With an empty key, IsOpened would stay false and the dialog could never be displayed.
    if (key.empty()) {
        spdlog::error("A file dialog needs a key to be opened");
        return;
    }
    openKey = key;
    title = newTitle;
    filter = FileFilter(filterText);
    mode = config.mode;
    configFlags = config.flags;
    fileName = config.fileName;
    errorText.clear();
    windowOpen = true;
    answered = false;
    accepted = false;
    chosenPath.clear();
    askOverwrite = false;
    pendingFolder.reset();
    pendingConfirm = false;
    entries.clear();
    selected = -1;
    // currentFolder is set before navigate, because a failed navigate leaves it unchanged. The
    // path bar then still shows the start folder, with an empty list and the error text.
    currentFolder = startFolder(config.path);
    navigate(currentFolder);
}

bool FileDialog::Display(const std::string& key, ImGuiWindowFlags flags, ImVec2 minSize, ImVec2 maxSize)
{
    if (!IsOpened(key))
        return false;
    // Once answered, the dialog is no longer drawn; it keeps returning true until the caller calls
    // Close.
    if (answered)
        return true;
    const std::string name = WindowName();
    // A size the caller set for this window wins over the default.
    if ((GImGui->NextWindowData.Flags & ImGuiNextWindowDataFlags_HasSize) == 0)
        ImGui::SetNextWindowSize(ImVec2(720.0f, 460.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(minSize, maxSize);
    if (configFlags & FlagModal) {
        if (Window::BeginModal(name, &windowOpen, flags)) {
            drawContents();
            // The popup closes in the same frame in which the answer is given.
            if (answered)
                ImGui::CloseCurrentPopup();
            Window::EndModal(name);
        }
    } else {
        if (Window::BeginWindow(name, &windowOpen, flags))
            drawContents();
        Window::EndWindow(name);
    }
    // The window's own close button counts as cancelling.
    if (!windowOpen && !answered)
        cancel();
    return answered;
}

// The result is empty when the user cancelled or has not answered yet.
std::string FileDialog::GetFilePathName() const { return IsOk() ? chosenPath.string() : std::string(); }

// Before a choice is confirmed, this returns the raw field text, which may be a typed path.
std::string FileDialog::GetCurrentFileName() const { return IsOk() ? chosenPath.filename().string() : fileName; }

// Only the key and the answer are cleared. The folder, the filter and the field text remain until
// the next Open resets them.
void FileDialog::Close()
{
    openKey.clear();
    answered = false;
    accepted = false;
    askOverwrite = false;
}

void FileDialog::drawContents()
{
    drawPathBar();
    if (!errorText.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.3f, 0.3f, 1.0f));
        ImGui::TextUnformatted(errorText.c_str());
        ImGui::PopStyleColor();
    }

    // A negative child height fills the window minus that amount. This leaves room below the list
    // for the name row and the button row, or for the button row alone when choosing folders.
    const float rows = mode == Mode::ChooseFolder ? 1.0f : 2.0f;
    ImGui::BeginChild("##FileDialogEntries", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing() * rows), true);
    drawEntries();
    ImGui::EndChild();
    // The target is copied before the reset, because navigate takes it by reference.
    if (pendingFolder) {
        const fs::path folder = *pendingFolder;
        pendingFolder.reset();
        navigate(folder);
    }

    if (mode != Mode::ChooseFolder)
        drawNameRow();
    drawButtonRow();
    // Confirming waits until the buttons are drawn, so a double click, Enter and the confirm
    // button all go through this single call.
    if (pendingConfirm) {
        pendingConfirm = false;
        confirm();
    }
    // Drawn last, so a question raised by this frame's confirm is handled in the same frame.
    drawOverwriteQuestion();
}

void FileDialog::drawPathBar()
{
    fs::path partial;
    int index = 0;
    // Iterating a path yields its root and then each folder, and partial rebuilds the path up to
    // each part. For example, "/home/u" gives buttons "/", "home" and "u", which lead to "/",
    // "/home" and "/home/u".
    for (const fs::path& part : currentFolder) {
        partial /= part;
        if (index > 0)
            ImGui::SameLine(0.0f, 2.0f);
        // The index suffix keeps button ids distinct when two parts share a name.
        const std::string label = part.string() + "##PathPart" + std::to_string(index++);
        if (ImGui::Button(label.c_str()))
            pendingFolder = partial;
    }
}

void FileDialog::drawEntries()
{
    if (!ImGui::BeginTable("##FileDialogTable", 2, ImGuiTableFlags_RowBg))
        return;
    ImGui::TableSetupColumn(Corvantis::gettext("Name"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(Corvantis::gettext("Size"), ImGuiTableColumnFlags_WidthFixed, 90.0f);
    ImGui::TableHeadersRow();

    const ImGuiSelectableFlags rowFlags = ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick;
    // Every folder except a root gets a ".." row in front of its entries.
    const int parentRows = currentFolder.has_relative_path() ? 1 : 0;
    ImGuiListClipper clipper;
    // The clipper counts the ".." row, so row numbers below parentRows mean "..", and row minus
    // parentRows indexes entries.
    clipper.Begin(static_cast<int>(entries.size()) + parentRows);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            if (row < parentRows) {
                const std::string label = std::string(FolderIcon) + " ..";
                // A single click on ".." selects nothing; only a double click goes up a folder.
                if (ImGui::Selectable(label.c_str(), false, rowFlags) && ImGui::IsMouseDoubleClicked(0))
                    pendingFolder = currentFolder.parent_path();
                continue;
            }
            const int index = row - parentRows;
            const FolderListing::Entry& entry = entries[index];
            const std::string label = std::string(entry.isFolder ? FolderIcon : FileIcon) + " " + entry.name;
            if (ImGui::Selectable(label.c_str(), selected == index, rowFlags)) {
                selected = index;
                const bool twice = ImGui::IsMouseDoubleClicked(0);
                // A single click selects a folder, and a double click enters it after the list is
                // drawn.
                if (entry.isFolder && twice)
                    pendingFolder = currentFolder / entry.name;
                // Clicking a file copies its name into the field, and a double click also confirms
                // it.
                if (!entry.isFolder && mode != Mode::ChooseFolder) {
                    fileName = entry.name;
                    pendingConfirm = twice;
                }
            }
            ImGui::TableNextColumn();
            if (!entry.isFolder)
                ImGui::TextUnformatted(Platform::FileLimits::Bytes(entry.size).c_str());
        }
    }
    ImGui::EndTable();
}

void FileDialog::drawNameRow()
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(Corvantis::gettext("File name:"));
    ImGui::SameLine();
    const float filterWidth = filter.Text().empty() ? 0.0f : ImGui::CalcTextSize(filter.Text().c_str()).x;
    // The field is narrowed so that the filter text fits to its right.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - filterWidth - ImGui::GetStyle().ItemSpacing.x);
    // With EnterReturnsTrue, this is true only when Enter is pressed, and the confirmation is
    // deferred like the button's.
    if (ImGui::InputText("##FileName", &fileName, ImGuiInputTextFlags_EnterReturnsTrue))
        pendingConfirm = true;
    if (!filter.Text().empty()) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", filter.Text().c_str());
    }
}

void FileDialog::drawButtonRow()
{
    // The folder is relisted at once. This happens outside the list loop, and Open does not reset
    // showHidden, so the choice carries over to later openings.
    if (ImGui::Checkbox(Corvantis::gettext("Show hidden files"), &showHidden))
        navigate(currentFolder);
    ImGui::SameLine();
    DialogButtons::Two(
        confirmLabel(), [this] { pendingConfirm = true; }, Corvantis::gettext("Cancel"), [this] { cancel(); });
}

void FileDialog::drawOverwriteQuestion()
{
    // The "##" suffix keeps the popup id fixed while the visible title is translated.
    const std::string question = std::string(Corvantis::gettext("Replace File")) + "##FileDialogOverwrite";
    if (!Window::BeginModal(question, &askOverwrite, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextUnformatted(Corvantis::gettext("This file already exists:"));
    ImGui::TextUnformatted(overwriteTarget.string().c_str());
    ImGui::TextUnformatted(Corvantis::gettext("Do you want to replace it?"));
    DialogButtons::YesNo(
        [this] {
            // The question is closed before accept sets answered, after which Display closes the
            // outer popup.
            Window::CloseModal(&askOverwrite);
            accept(overwriteTarget);
        },
        [this] { Window::CloseModal(&askOverwrite); });
    Window::EndModal(question);
}

void FileDialog::navigate(const fs::path& folder)
{
    const fs::path target = normalised(folder);
    const FolderListing::Options options{filter, mode == Mode::ChooseFolder, showHidden};
    std::error_code error;
    std::vector<FolderListing::Entry> listed = FolderListing::Read(target, options, error);
    // When the folder cannot be listed, the shown folder and its list stay as they were and only
    // the error appears.
    if (error) {
        errorText = std::string(Corvantis::gettext("Cannot open the folder")) + " \"" + target.string() +
            "\": " + error.message();
        return;
    }
    currentFolder = target;
    entries = std::move(listed);
    // The selection is cleared because its index referred to the old list.
    selected = -1;
    errorText.clear();
}

void FileDialog::confirm()
{
    errorText.clear();
    // The bounds are checked because selected is -1 when nothing is selected.
    const bool folderSelected =
        selected >= 0 && selected < static_cast<int>(entries.size()) && entries[selected].isFolder;
    if (mode == Mode::ChooseFolder) {
        // When choosing folders, a selected subfolder is chosen; with no selection, the folder
        // shown is chosen.
        accept(folderSelected ? currentFolder / entries[selected].name : currentFolder);
        return;
    }
    // An empty field with a selected folder enters that folder. An empty field with nothing
    // selected does nothing.
    const std::string typed = Utils::Trim(fileName);
    if (!typed.empty())
        confirmFile(typed);
    else if (folderSelected)
        navigate(currentFolder / entries[selected].name);
}

void FileDialog::confirmFile(const std::string& typed)
{
    // A typed name may also be a path, relative to the folder shown or absolute.
    fs::path target = normalised(currentFolder / typed);
    std::error_code error;
    // A typed folder name opens that folder and clears the field instead of choosing it.
    if (fs::is_directory(target, error)) {
        navigate(target);
        fileName.clear();
        return;
    }
    if (mode == Mode::OpenFile) {
        // exists treats a lookup error as absent, so an unreadable path also gets this message.
        if (!fs::exists(target, error)) {
            errorText = std::string(Corvantis::gettext("The file does not exist:")) + " " + target.string();
            return;
        }
        accept(target);
        return;
    }

    // For example, with the filter ".png,.jpg", "shot" is saved as "shot.png", while "shot.jpeg"
    // keeps its own extension.
    const std::string extension = filter.DefaultExtension();
    if (!target.has_extension() && !extension.empty())
        target += extension;
    if (!fs::is_directory(target.parent_path(), error)) {
        errorText = std::string(Corvantis::gettext("The folder does not exist:")) + " " + target.parent_path().string();
        return;
    }
    // Checked again because the name with the added extension may itself be a folder.
    if (fs::is_directory(target, error)) {
        navigate(target);
        fileName.clear();
        return;
    }
    // An existing file is not accepted here; accept waits for Yes in the overwrite question.
    if (fs::exists(target, error)) {
        overwriteTarget = target;
        askOverwrite = true;
        return;
    }
    accept(target);
}

void FileDialog::accept(const fs::path& chosen)
{
    chosenPath = chosen;
    // This makes GetCurrentPath return the chosen file's folder, or the chosen folder itself.
    currentFolder = mode == Mode::ChooseFolder ? chosen : chosen.parent_path();
    accepted = true;
    answered = true;
}

void FileDialog::cancel()
{
    accepted = false;
    answered = true;
}

const char* FileDialog::confirmLabel() const
{
    switch (mode) {
    case Mode::SaveFile: return Corvantis::gettext("Save");
    case Mode::ChooseFolder: return Corvantis::gettext("Choose");
    // OpenFile leaves the switch and gets "Open" below it.
    case Mode::OpenFile: break;
    }
    return Corvantis::gettext("Open");
}

} // namespace Corvantis::GUI
