#pragma once

#include "app/DocumentWriter.h"
#include "app/JsonField.h"
#include "app/JsonReader.h"
#include "app/gui/ConfigErrorDialog.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace Corvantis {

// A JSON document bound to one file. The record T is read with every key required
// and documents written by older builds are upgraded step by step on loading.
//
// T provides: its defaults through default construction, an int member `version`
// (the document's "version" key), and to_json / from_json found by argument-
// dependent lookup, where from_json fails on a missing key or a value of the
// wrong kind.
template <typename T>
class Config : public std::enable_shared_from_this<Config<T>> {
public:
    // Upgrades a parsed document of the version it is stored under by one version.
    using MigrationStep = std::function<void(nlohmann::json&)>;

    explicit Config(std::filesystem::path path) : filePath(std::move(path)) {}
    virtual ~Config() = default;

    // Reads the file into the record. A file that does not exist is created with
    // the defaults and counts as loaded. Any other failure is reported (in the
    // dialog when the document shows one, else in the log), returns false and
    // leaves both the record and the file as they were.
    bool Load(GUI::ConfigErrorDialog* dialog);

    // Writes the record (with writeOptions); false, with an error line, when the
    // file could not be written, and the file on disk is then the old one.
    bool Save();

    // Resets the record to its defaults and writes it. The file being replaced is
    // set aside first (DocumentWriter::SetAside: renamed to "<file name>.bak" or
    // the first free name of "<file name>.bak.1", ".bak.2", ..., never over one
    // that is there, and never read; a link is set aside as the link, and the
    // file it leads to is left as it is). If it cannot be set aside nothing is
    // written. True when the defaults were written.
    bool Recreate();

    // Stores the step that upgrades a document of `version`, replacing an earlier one.
    void AddMigration(int version, MigrationStep step) { migrations[version] = std::move(step); }

    const std::filesystem::path& GetFilePath() const { return filePath; }

    T data;

protected:
    // Binds the document to another file, with the record at its defaults.
    void rebind(std::filesystem::path path)
    {
        filePath = std::move(path);
        data = T{};
    }

    // A missing file was replaced by the defaults; runs before they are written.
    virtual void OnDefaultsCreated() {}
    virtual void OnBeforeRecreate() {}
    virtual void OnAfterRecreate() {}
    // The file was read into the record: values that must not be used as read are
    // put right here.
    virtual void OnLoaded() {}
    // The file was of an older form, upgraded into the record on reading. By
    // default it is written back in the current form at once; a document that must
    // not write its file while it loads (one that may lie outside the project)
    // decides otherwise here.
    virtual void OnUpgraded() { Save(); }

    // The document as written to the file, and the reading of an upgraded
    // document into the record. A document that keeps more than its record (beside
    // it in the same file) overrides both; reading must change nothing when it
    // throws.
    virtual nlohmann::json toDocument() const { return nlohmann::json(data); }
    virtual void readRecord(const nlohmann::json& document)
    {
        T record{};
        document.get_to(record);
        data = std::move(record);
    }

    bool showErrorDialog = false;
    int currentVersion = 0;
    // How Save writes the file: a document of a project replaces a link in its
    // place (DocumentWriter::Standard); the user's own files follow one
    // (DocumentWriter::UserFile), as a link there is the user's arrangement.
    DocumentWriter::Options writeOptions = DocumentWriter::Standard;
    std::map<int, MigrationStep> migrations;

private:
    std::optional<std::string> readFile() const;
    void createWithDefaults();
    void readDocument(nlohmann::json document);
    bool setAside() const;
    void handleConfigError(const std::exception& exception, GUI::ConfigErrorDialog* dialog);

    std::filesystem::path filePath;
};

template <typename T>
bool Config<T>::Load(GUI::ConfigErrorDialog* dialog)
{
    std::optional<std::string> text;
    try {
        text = readFile();
        if (text)
            readDocument(JsonReader().ParseWhole(*text));
    } catch (const std::exception& exception) {
        handleConfigError(exception, dialog);
        return false;
    }
    // Only a file that is not there gets the defaults: one that is there but
    // cannot be read (permissions, a folder of that name) may still hold the
    // user's data.
    if (!text)
        createWithDefaults();
    return true;
}

// The file's text; nothing when there is no file. Anything but a regular file (a
// FIFO would block start-up) or a file over the bound of documents is refused.
template <typename T>
std::optional<std::string> Config<T>::readFile() const
{
    using Platform::FileReader;
    std::string text;
    const FileReader reader;
    const FileReader::Outcome read = reader.ReadDocument(filePath.string(), text);
    if (read == FileReader::Outcome::Missing)
        return std::nullopt;
    if (read != FileReader::Outcome::Read)
        throw std::runtime_error("Cannot read the file: " +
                                 reader.Explain(read, filePath.string(), Platform::FileLimits::Document));
    return text;
}

template <typename T>
void Config<T>::createWithDefaults()
{
    data = T{};
    OnDefaultsCreated();
    Save();
}

template <typename T>
void Config<T>::readDocument(nlohmann::json document)
{
    if (!document.is_object())
        throw std::runtime_error(std::string("The document must be a JSON object, but is ") + document.type_name());

    // Documents from before versioning carry no "version"; they count as the first.
    int version = document.contains("version") ? JsonField::Member<int>(document, "version") : 1;
    bool migrated = false;
    while (version < currentVersion) {
        const auto step = migrations.find(version);
        if (step == migrations.end()) {
            spdlog::error("Unknown config migration for version {}", version);
            break;
        }
        step->second(document);
        ++version;
        migrated = true;
    }

    readRecord(document);
    OnLoaded();
    if (migrated) {
        data.version = version;
        OnUpgraded();
    }
}

template <typename T>
bool Config<T>::Save()
{
    return DocumentWriter::WriteJson(filePath, toDocument(), 2, writeOptions);
}

template <typename T>
bool Config<T>::Recreate()
{
    OnBeforeRecreate();
    spdlog::info("Recreate config");
    data = T{};
    const bool written = setAside() && Save();
    OnAfterRecreate();
    return written;
}

template <typename T>
bool Config<T>::setAside() const
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(filePath, error)))
        return true;
    if (DocumentWriter::SetAside(filePath))
        return true;
    spdlog::error("{} is left as it is", filePath.string());
    return false;
}

template <typename T>
void Config<T>::handleConfigError(const std::exception& exception, GUI::ConfigErrorDialog* dialog)
{
    const std::string name = filePath.filename().string();
    if (showErrorDialog && dialog != nullptr) {
        // The action keeps the document alive for as long as the dialog may use it.
        // A document not owned by a shared pointer cannot do that: the dialog then
        // offers no recreate button.
        std::function<void()> recreate;
        if (std::shared_ptr<Config<T>> self = this->weak_from_this().lock())
            recreate = [self] { self->Recreate(); };
        dialog->Show(name, exception.what(), std::move(recreate));
        return;
    }
    spdlog::error("Failed to load config file: {}. Delete the config file or fix the following:", name);
    spdlog::error("{}", exception.what());
}

} // namespace Corvantis
