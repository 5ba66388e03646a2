/*
 * Decides what the project browser shows and does for a file: its kind comes from a fixed
 * extension table and, for .json and .corv documents, a label and an opening come from the
 * document's type tag. Parsed documents are cached by path and read again only when the file's
 * modification time or size changes. Entries under the Assets root always open externally,
 * whatever the document says.
 */
#include "editor/EntryClassifier.h"

#include "app/platform/FileReader.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <sys/stat.h>

#include <array>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {

struct KindByExtension {
    const char* extension;
    FileKind kind;
};
// Matched exactly, so ".PNG" or ".jpeg" comes out Unknown.
constexpr std::array<KindByExtension, 8> Kinds = {{
    {".png", FileKind::Image},
    {".jpg", FileKind::Image},
    {".gif", FileKind::Image},
    {".mp4", FileKind::Video},
    {".avi", FileKind::Video},
    {".lua", FileKind::Script},
    {".cpp", FileKind::Code},
    {".txt", FileKind::Text},
}};

// The "name" of a document when it is text.
std::string nameOf(const nlohmann::json& document)
{
    const auto name = document.find("name");
    // A missing or non-string name gives an empty label, so the browser falls back to the file
    // name.
    return name != document.end() && name->is_string() ? name->get<std::string>() : std::string();
}

} // namespace

FileKind EntryClassifier::FileKindOf(const fs::path& extension)
{
    for (const KindByExtension& known : Kinds) {
        if (extension == known.extension)
            return known.kind;
    }
    return FileKind::Unknown;
}

bool EntryClassifier::isDocument(const fs::path& extension) { return extension == ".json" || extension == ".corv"; }

EntryClassifier::Result EntryClassifier::Classify(const DirectoryEntry& entry)
{
    Result result;
    // Folders keep the default result.
    if (entry.isFolder)
        return result;
    const fs::path extension = entry.entry.path().extension();
    result.fileKind = FileKindOf(extension);
    if (isDocument(extension)) {
        struct stat status {};
        // The stamp holds the modification time in nanoseconds and the size: 12 s and 500 ns give
        // 12000000500; a failed stat gives the default stamp.
        const Stamp stamp = ::stat(entry.pathText.c_str(), &status) == 0
            ? Stamp{static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                    static_cast<std::uint64_t>(status.st_size)}
            : Stamp{};
        auto kept = documents.find(entry.pathText);
        // A changed time or size replaces the cached result with a fresh read.
        if (kept == documents.end() || !(kept->second.stamp == stamp))
            kept = documents.insert_or_assign(entry.pathText, Kept{stamp, readDocument(entry.pathText)}).first;
        result = kept->second.result;
        // readDocument never sets the kind, so it is set again after copying from the cache.
        result.fileKind = FileKindOf(extension);
    }
    // This overrides even a scene or settings document's opening.
    if (entry.root == BrowseRoot::Assets)
        result.opening = Opening::External;
    return result;
}

EntryClassifier::Result EntryClassifier::readDocument(const std::string& path)
{
    Result result;
    // Counts each call, whether or not the read succeeds.
    ++documentsRead;
    const Platform::FileReader files;
    // Reads at most MaxDocumentBytes into the reused member buffer, following links; any other
    // outcome is logged at debug level and gives the default result.
    const auto outcome = files.Read(path, Platform::FileReader::Links::Follow, text, MaxDocumentBytes);
    if (outcome != Platform::FileReader::Outcome::Read) {
        spdlog::debug("Not reading {} for the project browser: {}", path, Platform::FileReader::Describe(outcome));
        return result;
    }
    nlohmann::json document;
    try {
        document = reader.Parse(text);
    } catch (const nlohmann::json::exception& error) {
        spdlog::debug("{} is not a JSON document: {}", path, error.what());
        return result;
    }
    // Only an object with a string type tag is classified; unknown tags keep the default result.
    if (!document.is_object())
        return result;
    const auto type = document.find("type");
    if (type == document.end() || !type->is_string())
        return result;
    const std::string& tag = type->get_ref<const std::string&>();
    if (tag == "Corvantis::Scene") {
        result.label = nameOf(document);
        result.opening = Opening::Scene;
        // A scene's uuid is kept only when it is a string.
        const auto uuid = document.find("uuid");
        if (uuid != document.end() && uuid->is_string())
            result.sceneUuid = uuid->get<std::string>();
    } else if (tag == "Corvantis::Entity") {
        result.label = nameOf(document);
    } else if (tag == "Corvantis::Project::Settings") {
        result.opening = Opening::ProjectSettings;
    }
    return result;
}

} // namespace Corvantis::GUI
