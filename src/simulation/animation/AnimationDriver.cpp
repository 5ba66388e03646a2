/*
 * Creates, opens and fills animation drivers, keeping the stored record and the runtime sequence
 * table in step. readRecord forwards each document it reads to LoadFromJson, which builds the new
 * record and table in locals before replacing the driver's, so a throw changes nothing. Sequence
 * files are read once each inside one registry batch, and stored paths go through ProjectFilePath.
 */
#include "simulation/animation/AnimationDriver.h"

#include "app/Utils.h"
#include "app/platform/ShutdownSignals.h"
#include "scene/assets/Registry.h"
#include "scene/project/ProjectFilePath.h"

#include <spdlog/spdlog.h>

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::Animation {

AnimationDriver::AnimationDriver(fs::path path, std::string name)
    : Config<AnimationDriverData>(std::move(path)), name(std::move(name))
{
    // An override cannot be reached from Config's constructor, so it is called here: the default
    // record takes the given name, the still empty uuid and the version.
    OnDefaultsCreated();
}

void AnimationDriver::OnDefaultsCreated()
{
    data.name = name;
    data.uuid = uuid;
    data.version = version;
}

std::unique_ptr<AnimationDriver> AnimationDriver::Create(const fs::path& path, const std::string& name)
{
    auto created = std::make_unique<AnimationDriver>(path, name);
    created->data.name = created->name;
    created->data.uuid = Utils::GenerateUUID();
    if (!created->Save())
        return nullptr;
    return created;
}

std::unique_ptr<AnimationDriver> AnimationDriver::Open(const fs::path& path)
{
    std::error_code error;
    // A missing file is caught here because status reports it as not_found; other status failures
    // are left to Load.
    if (path.empty() || fs::status(path, error).type() == fs::file_type::not_found) {
        spdlog::error("Failed to open the driver file: {}", path.string());
        return nullptr;
    }
    auto driver = std::make_unique<AnimationDriver>(path, "");
    if (!driver->Load(nullptr))
        return nullptr;
    return driver;
}

void AnimationDriver::LoadFromJson(const nlohmann::json& document)
{
    AnimationDriverData record = document.get<AnimationDriverData>();
    SequenceTable table = readSequences(record.sequences);

    data = std::move(record);
    sequences = std::move(table);
    // Cleared so that current never outlives the table it came from: if currentSequence names
    // "walk" and walk's file was missing, current stays null and the warning is logged.
    current.reset();
    if (!data.currentSequence.empty()) {
        const auto found = sequences.find(data.currentSequence);
        if (found != sequences.end())
            current = found->second;
    }
    if (!current)
        spdlog::warn("No valid current sequence found.");
}

AnimationDriver::SequenceTable AnimationDriver::readSequences(const std::map<std::string, std::string>& paths)
{
    SequenceTable table;
    // Each sequence registers itself: the registry file is written once for all.
    const Project::Assets::Registry::Batch registrations;
    // Keys naming one file share what was read of it: the file is read (and
    // registered) once, and every other key gets a copy under its own name.
    std::map<std::string, const AnimationSequence*> read;
    // Counts the keys not yet handled: with 5 paths and a stop before the third, the warning
    // reports 3.
    std::size_t left = paths.size();
    for (const auto& [key, text] : paths) {
        // A driver may list sequences by the hundred thousand: a stop asked for
        // meanwhile (SIGTERM) is not kept waiting for the rest.
        if (Platform::ShutdownSignals::StopRequested()) {
            spdlog::warn("The editor is closing: {} sequences of the driver are not read", left);
            break;
        }
        // Keys iterate in sorted order, so when "run" and "walk" both name one file, "run" reads
        // it and "walk" gets a copy renamed "walk".
        if (const auto earlier = read.find(text); earlier != read.end()) {
            auto copy = std::make_shared<AnimationSequence>(*earlier->second);
            copy->name = key;
            table[key] = std::move(copy);
        } else if (auto sequence = ReadSequence(key, text, true)) {
            // The raw pointer stays valid after the move because table now owns the sequence until
            // return; a failed read is not recorded, so a later key with that path tries again.
            read.emplace(text, sequence.get());
            table[key] = std::move(sequence);
        }
        --left;
    }
    return table;
}

std::unique_ptr<AnimationSequence> AnimationDriver::ReadSequence(const std::string& key, const std::string& stored,
                                                                 bool warnWhenMissing)
{
    const fs::path file = Locate(stored);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // not_found is tested before error because status also sets error for a missing file; empty
    // stored text resolves to an empty path and counts as missing.
    if (status.type() == fs::file_type::not_found || file.empty()) {
        if (warnWhenMissing)
            spdlog::warn("Animation '{}' path '{}' does not exist!", key, stored);
        return nullptr;
    }
    if (error) {
        spdlog::error("Cannot check the animation '{}' at '{}': {}", key, stored, error.message());
        return nullptr;
    }
    auto sequence = std::make_unique<AnimationSequence>(file, key);
    return sequence->Load() ? std::move(sequence) : nullptr;
}

void AnimationDriver::AddSequence(const std::string& key, std::shared_ptr<AnimationSequence> sequence)
{
    if (data.uuid.empty())
        data.uuid = uuid.empty() ? Utils::GenerateUUID() : uuid;
    data.sequences[key] = Store(sequence->GetFilePath());
    sequences[key] = sequence;
    if (!current) {
        current = std::move(sequence);
        data.currentSequence = key;
    }
}

fs::path AnimationDriver::Locate(const std::string& stored) { return Project::ProjectFilePath::Resolve(stored); }

std::string AnimationDriver::Store(const fs::path& file) { return Project::ProjectFilePath::Stored(file); }

} // namespace Corvantis::Animation
