#pragma once

#include <functional>
#include <string>

namespace Corvantis::GUI {

// A component's use of the shared file dialog: remembers which key it opened, so
// that only its own dialog is displayed and answered from its inspector, and
// closes that dialog when the component goes (a removed component leaves no
// dialog behind that would call into it). Main thread only.
class OwnedFileDialog {
public:
    OwnedFileDialog() = default;
    ~OwnedFileDialog();
    OwnedFileDialog(const OwnedFileDialog&) = delete;
    OwnedFileDialog& operator=(const OwnedFileDialog&) = delete;

    // Opens the shared dialog (one file, modal) under key in startFolder, replacing
    // whatever dialog was open.
    void Open(const std::string& key, const std::string& title, const std::string& filter,
              const std::string& startFolder);
    // The open project's folder, or "" while no project is open.
    static std::string ProjectFolder();

    // Call every frame: displays the dialog while it is open under key and this
    // owner opened it; once the user confirmed, calls chosen with the full path;
    // closes it once answered either way.
    void Display(const std::string& key, const std::function<void(const std::string&)>& chosen);

    // The key of the dialog this owner opened and has not seen closed ("" for none).
    const std::string& Key() const { return key; }

private:
    std::string key;
};

} // namespace Corvantis::GUI
