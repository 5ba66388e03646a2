/*
 * Reads and writes an animation sequence file, which holds a frame record's keys beside the
 * sequence's own. Load lets Config read the file through readRecord, with upgradeFromFrameRecord
 * set up for version 1 files, and then registers the sequence once it has a UUID. OnUpgraded
 * rewrites an upgraded file only when it is the open project's own; otherwise the made-up UUID is
 * dropped and the sequence stays unregistered.
 */
#include "simulation/animation/AnimationSequence.h"

#include "app/JsonField.h"
#include "app/Utils.h"
#include "scene/project/ProjectFilePath.h"

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::Animation {

namespace {

// A version 1 file: the frame record alone.
void upgradeFromFrameRecord(nlohmann::json& document)
{
    // emplace leaves any key the old file already had as it was; only version is overwritten
    // below.
    document.emplace("type", AnimationSequence::TypeTag);
    document.emplace("uuid", Utils::GenerateUUID());
    document.emplace("duration", 1.0f);
    document.emplace("loop", false);
    document.emplace("frames", nlohmann::json::array());
    document["version"] = 2;
}

float readDuration(const nlohmann::json& value)
{
    const float seconds = JsonField::Number<float>(value, "duration");
    // Zero is allowed: 0.0 passes, while -0.5 raises.
    if (seconds < 0.0f)
        throw std::runtime_error("\"duration\" must be a number of seconds, not below 0");
    return seconds;
}

} // namespace

AnimationSequence::AnimationSequence(fs::path path, std::string name)
    : Asset(Unregistered{}, "", std::move(name), path, TypeTag, FormatVersion), Config<Frame>(path)
{
    currentVersion = FormatVersion;
    AddMigration(1, upgradeFromFrameRecord);
}

bool AnimationSequence::Load()
{
    std::error_code error;
    if (fs::status(GetFilePath(), error).type() == fs::file_type::not_found) {
        spdlog::error("The animation sequence file {} does not exist", GetFilePath().string());
        return false;
    }
    if (!Config<Frame>::Load(nullptr))
        return false;
    if (!uuid.empty())
        Register();
    return true;
}

void AnimationSequence::OnUpgraded()
{
    if (Project::ProjectFilePath::IsOwnFile(GetFilePath())) {
        // This is the base Save, not AnimationSequence::Save, so the UUID from the upgrade is kept
        // and Load registers the sequence afterwards.
        Config<Frame>::Save();
        return;
    }
    // The UUID the upgrade made up would be a new one at every reading.
    uuid.clear();
    spdlog::info("Using the animation sequence {} as it is: it is of an older form, and only the open project's own "
                 "files are upgraded in place",
                 GetFilePath().string());
}

bool AnimationSequence::Save()
{
    if (uuid.empty())
        uuid = Utils::GenerateUUID();
    if (!Config<Frame>::Save())
        return false;
    Register();
    return true;
}

nlohmann::json AnimationSequence::toDocument() const
{
    // The frame record's keys come first; the sequence's keys are then set beside them, with type
    // and version taken from the sequence.
    nlohmann::json document = data;
    document["type"] = type;
    document["version"] = version;
    document["uuid"] = uuid;
    document["duration"] = duration;
    document["loop"] = loop;
    document["frames"] = frames;
    return document;
}

void AnimationSequence::readRecord(const nlohmann::json& document)
{
    // The tag is checked before anything else, so another kind of document is refused by its name.
    const auto tag = document.at("type").get<std::string>();
    if (tag != TypeTag)
        throw std::runtime_error("the file is a \"" + tag + "\", not an animation sequence");
    // Every value is parsed into locals before any member changes, so a throw leaves the sequence
    // as it was.
    Frame record = document.get<Frame>();
    auto readUuid = document.at("uuid").get<std::string>();
    const float readSeconds = readDuration(document.at("duration"));
    const bool readLoop = document.at("loop").get<bool>();
    auto readFrames = document.at("frames").get<std::vector<Frame>>();

    data = std::move(record);
    uuid = std::move(readUuid);
    duration = readSeconds;
    loop = readLoop;
    frames = std::move(readFrames);
}

} // namespace Corvantis::Animation
