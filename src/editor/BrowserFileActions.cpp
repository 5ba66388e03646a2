/*
 * Carries out the project browser's file operations and reports each one as an Outcome with a
 * message for the user. CreateFolder checks the name with FolderNameProblem before touching the
 * disk. CreateFile hands each kind to its document type's own writer and falls back to an empty
 * text file. MoveToTrash finds the asset record before the move and unregisters it only after the
 * trash took the file.
 */
#include "editor/BrowserFileActions.h"

#include "app/Application.h"
#include "app/DocumentWriter.h"
#include "app/Utils.h"
#include "app/platform/Trash.h"
#include "render/material/Material.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "simulation/animation/AnimationDriver.h"
#include "simulation/animation/AnimationSequence.h"

#include <spdlog/spdlog.h>

#include <sys/stat.h>

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {

using Corvantis::Project::Assets::Registry;

// The registry's UUID of the asset stored at the file, or empty.
std::string assetAt(const fs::path& file)
{
    const std::shared_ptr<Corvantis::Project::Project> project = Application::Get().GetProject();
    if (!project)
        return {};
    std::error_code error;
    // fs::relative resolves the path through the file system; when that fails or yields nothing,
    // the purely lexical form is used instead.
    fs::path relative = fs::relative(file, project->root, error);
    if (error || relative.empty())
        relative = file.lexically_relative(project->root);
    for (const auto& [uuid, record] : Registry::assets) {
        // A record matches only when its stored filePath, normalized, equals the path relative to
        // the project root; the first match in the registry's iteration order wins.
        if (fs::path(record.filePath).lexically_normal() == relative.lexically_normal())
            return uuid;
    }
    return {};
}

BrowserFileActions::Outcome written(bool done, const fs::path& file)
{
    if (done)
        return {true, {}};
    return {false, "The file " + file.string() + " could not be written: see the log."};
}

} // namespace

const std::array<BrowserFileActions::NewFileKind, 5>& BrowserFileActions::NewFileKinds()
{
    // Built once on the first call; Describe searches it, so each NewFile value needs a row here.
    static const std::array<NewFileKind, 5> kinds = {{
        {NewFile::Material, "Material", "CreateMaterial", "New Material", ".crvmat"},
        {NewFile::LuaScript, "Lua Script", "CreateLuaScript", "New Lua Script", ".lua"},
        {NewFile::TextDocument, "Text Document", "CreateTextDocument", "New Text Document", ".txt"},
        {NewFile::AnimationDriver, "Animation Driver", "CreateAnimationDriver", "New Animation Driver", ".animdvr"},
        {NewFile::Animation, "Animation", "CreateAnimation", "New Animation", ".animseq"},
    }};
    return kinds;
}

const BrowserFileActions::NewFileKind& BrowserFileActions::Describe(NewFile kind)
{
    for (const NewFileKind& described : NewFileKinds()) {
        if (described.kind == kind)
            return described;
    }
    // All five NewFile values have rows, so this fallback to the Material row is reached only for
    // a value outside the enum.
    return NewFileKinds().front();
}

std::string BrowserFileActions::FolderNameProblem(const std::string& name)
{
    if (name.empty())
        return "Enter a name for the folder.";
    if (name == "." || name == "..")
        return "\"" + name + "\" cannot name a folder.";
    if (name.find('/') != std::string::npos)
        return "A folder name cannot contain \"/\": enter one name.";
    return {};
}

BrowserFileActions::Outcome BrowserFileActions::CreateFolder(const fs::path& parent, const std::string& name)
{
    if (const std::string problem = FolderNameProblem(name); !problem.empty())
        return {false, problem};
    const fs::path folder = parent / name;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link of that name also counts as
    // existing.
    if (fs::symlink_status(folder, error).type() != fs::file_type::not_found)
        return {false, "\"" + name + "\" already exists here."};
    // A false return and a set error are both treated as failure.
    if (!fs::create_directory(folder, error) || error) {
        spdlog::error("Cannot create the folder {}: {}", folder.string(), error.message());
        return {false, "The folder could not be created: " + error.message()};
    }
    return {true, {}};
}

BrowserFileActions::Outcome BrowserFileActions::CreateFile(NewFile kind, const fs::path& file)
{
    // The stem becomes the document's name: "Walk.crvmat" gives "Walk". The animation below takes
    // the full file name instead.
    const std::string name = file.stem().string();
    switch (kind) {
    case NewFile::Material: {
        Corvantis::Material::Material material(file, name, Utils::GenerateUUID());
        return written(material.Save(), file);
    }
    case NewFile::AnimationDriver: return written(Animation::AnimationDriver::Create(file, name) != nullptr, file);
    case NewFile::Animation: {
        Animation::AnimationSequence sequence(file, file.filename().string());
        return written(sequence.Save(), file);
    }
    case NewFile::LuaScript:
    case NewFile::TextDocument: break;
    }
    // Lua scripts and text documents are written as empty text.
    return written(DocumentWriter::WriteText(file, ""), file);
}

BrowserFileActions::Outcome BrowserFileActions::MoveToTrash(const fs::path& path)
{
    std::error_code error;
    // Links are not followed, so a link to a folder is treated as a file and its asset is looked
    // up.
    const bool folder = fs::is_directory(fs::symlink_status(path, error));
    // Looked up before the move, while the file is still at the path.
    const std::string asset = folder ? std::string() : assetAt(path);
    const Platform::Trash::Result result = Platform::Trash::Move(path);
    if (!result.moved) {
        spdlog::error("Cannot move {} to the trash: {}", path.string(), result.error);
        return {false, "It could not be moved to the trash: " + result.error};
    }
    spdlog::info("Moved {} to the trash", path.string());
    // A folder's records go with the registry's refresh, which drops every
    // record whose file is gone.
    if (!asset.empty())
        Registry::Get().UnregisterAsset(asset);
    return {true, {}};
}

bool BrowserFileActions::AsksBeforeOpening(const fs::path& path)
{
    if (path.extension() == ".desktop")
        return true;
    struct stat status {};
    // stat follows links; a path it cannot read gets no prompt.
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // Only regular files with any execute bit ask: mode 0744 asks and 0644 does not. Folders carry
    // execute bits but are excluded.
    return S_ISREG(status.st_mode) && (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

} // namespace Corvantis::GUI
