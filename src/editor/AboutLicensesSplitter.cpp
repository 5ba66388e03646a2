/*
 * Lists library licences from a JSON file in a two-pane splitter, with names on the left and the
 * chosen licence text on the right. Each frame the left pane calls refresh. refresh parses the
 * file again only when its write time or size differs from the last read, and keeps the error text
 * of a failed read. The selection is kept by name, so it survives a reload.
 */
#include "editor/AboutLicensesSplitter.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace Corvantis::GUI {

std::map<std::string, LicenseEntry> AboutLicensesSplitter::ReadLicenses(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    if (!stream)
        throw std::runtime_error("Failed to read licenses");
    const nlohmann::json document = nlohmann::json::parse(stream);
    std::map<std::string, LicenseEntry> result;
    if (!document.contains("packages"))
        return result;
    for (const nlohmann::json& package : document.at("packages")) {
        std::string name = package.at("name").get<std::string>();
        std::string license = package.at("license").get<std::string>();
        // try_emplace leaves an existing key untouched, so with two entries named "zlib" the first
        // one's text is kept.
        result.try_emplace(name, LicenseEntry{name, std::move(license)});
    }
    return result;
}

void AboutLicensesSplitter::refresh()
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    // When the write time cannot be read, the size is not asked for and the error blocks the early
    // return below, so the file is read again.
    const auto size = error ? 0 : std::filesystem::file_size(file, error);
    if (everRead && !error && time == readTime && size == readSize)
        return;
    everRead = true;
    readTime = time;
    readSize = size;
    try {
        licenses = ReadLicenses(file);
        readError.clear();
    } catch (const std::exception& exception) {
        readError = exception.what();
        // A failure is tried again next frame.
        everRead = false;
    }
}

void AboutLicensesSplitter::drawLeftPane()
{
    refresh();
    if (!readError.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "%s", readError.c_str());
        ImGui::PopTextWrapPos();
        return;
    }
    for (const auto& [name, entry] : licenses)
        if (ImGui::Selectable(name.c_str(), name == selectedLicense))
            selectedLicense = name;
}

void AboutLicensesSplitter::drawRightPane()
{
    if (selectedLicense.empty()) {
        ImGui::TextUnformatted("Select an item on the left");
        return;
    }
    // After a reload the selected name may no longer exist, which lands here.
    const auto entry = licenses.find(selectedLicense);
    if (entry == licenses.end()) {
        ImGui::TextUnformatted("License text does not exist");
        return;
    }
    ImGui::BeginChild("LicenseText", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    const std::string& text = entry->second.license;
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndChild();
}

} // namespace Corvantis::GUI
