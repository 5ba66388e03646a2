#pragma once

#include "app/JsonReader.h"
#include "editor/DirectoryEntry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace Corvantis::GUI {

// Tells what a listed entry of the project browser is: its kind by extension,
// and for the project's JSON documents (".json", ".corv") the name to show and
// what opening them means. Documents are read once and kept by path with their
// modification time and size, so a listing drawn frame after frame reads nothing
// again and a document changed on disk is read afresh. Main thread only.
class EntryClassifier {
public:
    // What a double click on a classified file does.
    enum class Opening {
        Nothing,
        // Loads the scene of the document's "uuid" into the editor.
        Scene,
        // Shows the project settings window.
        ProjectSettings,
        // Hands the file to the desktop's default program (files under "assets").
        External
    };

    struct Result {
        FileKind fileKind = FileKind::Unknown;
        // A scene's or an entity's "name"; empty for anything else.
        std::string label;
        Opening opening = Opening::Nothing;
        // A scene document's "uuid" when it is text, else empty.
        std::string sceneUuid;
    };

    // Documents larger than this are listed as plain files without being read:
    // the project's own documents are far smaller, and reading runs in the frame.
    static constexpr std::size_t MaxDocumentBytes = 4u << 20;

    // The kind of a file by its extension, compared exactly: ".PNG" is Unknown.
    static FileKind FileKindOf(const std::filesystem::path& extension);

    // Classifies a file (a folder is of no kind and opens nothing here: the
    // browser enters it). A document that cannot be read or parsed, or that is
    // not an object, is a plain file of its kind; a scene or entity whose "name"
    // is not text gets no label. Files under "assets" open externally, whatever
    // they hold.
    Result Classify(const DirectoryEntry& entry);

    // How many documents have been read from disk so far.
    std::size_t DocumentsRead() const { return documentsRead; }
    // Forgets every kept document (another project was opened).
    void Clear() { documents.clear(); }

private:
    struct Stamp {
        std::int64_t modifiedNs = 0;
        std::uint64_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        Stamp stamp;
        Result result;
    };

    static bool isDocument(const std::filesystem::path& extension);
    // What the document says of itself; a plain result when it cannot be read.
    Result readDocument(const std::string& path);

    std::unordered_map<std::string, Kept> documents;
    std::size_t documentsRead = 0;
    JsonReader reader;
    std::string text;
};

} // namespace Corvantis::GUI
