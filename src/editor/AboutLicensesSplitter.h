#pragma once

#include "app/gui/components/Splitter.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Corvantis::GUI {

// One library and the text of its licence.
struct LicenseEntry {
    std::string name;
    std::string license;
};

// The About window's licences: the library names on the left, the chosen one's
// licence text on the right.
class AboutLicensesSplitter : public Components::Splitter {
public:
    static constexpr const char* LicensesFile = "res/packages.json";

    AboutLicensesSplitter() : Splitter("AboutLicenses") {}

    // The licence list of a file {"packages": [{"name", "license"}, ...]} by name
    // (byte order); the first entry of a name wins and a missing "packages" gives
    // none. Throws a standard exception when the file cannot be read, is no JSON
    // or an entry lacks a text "name" or "license".
    static std::map<std::string, LicenseEntry> ReadLicenses(const std::filesystem::path& path);

    std::map<std::string, LicenseEntry> licenses;
    std::string selectedLicense;
    // Why the last read failed, shown instead of the list; empty after a good one.
    std::string readError;
    // The file read: set to another one by tests.
    std::filesystem::path file = LicensesFile;

protected:
    void drawLeftPane() override;
    void drawRightPane() override;

private:
    // Reads the file again when it changed since the last read, so edits show at
    // once without parsing it every frame.
    void refresh();

    std::filesystem::file_time_type readTime{};
    std::uintmax_t readSize = 0;
    bool everRead = false;
};

} // namespace Corvantis::GUI
