#pragma once

#include "app/config/Config.h"
#include "scene/assets/Asset.h"
#include "simulation/animation/Frame.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Corvantis::Animation {

// A named clip with a duration, a loop flag and its frames, kept in its own
// ".animseq" file. The file holds the frame document's record ("offset",
// "speed", "sprite") and beside it the sequence's own "uuid", "duration",
// "loop" and "frames", with "type" and "version".
//
// A sequence registers itself in the open project's asset registry only once it
// knows its UUID: when its file was read or written. Copies are values: they
// neither register nor touch the file. Main thread only.
class AnimationSequence : public Project::Assets::Asset, public Config<Frame> {
public:
    static constexpr const char* TypeTag = "Corvantis::Animation::Sequence";
    // Files of version 1 held only the frame record. Read, such a file is upgraded
    // in place (and given a UUID) when it is one of the open project's own files;
    // any other (outside the project, or a link) is used as it is and left
    // unchanged, without a UUID of its own, so it is not registered.
    static constexpr std::int32_t FormatVersion = 2;

    // A sequence bound to its file, with the defaults and no UUID. Nothing is
    // read, written or registered.
    AnimationSequence(std::filesystem::path path, std::string name);

    // Reads the file into the sequence and registers it (when it has a UUID).
    // False, with an error line and the sequence unchanged, when the file is
    // missing, unreadable or not a sequence. The name is the one given at
    // construction. Writes no file but the registry.
    bool Load();
    // Writes the file, giving the sequence a new UUID first when it has none, and
    // registers it. False, with an error line, when the file could not be
    // written; the file on disk is then the old one.
    bool Save();

    float duration = 1.0f;
    std::vector<Frame> frames;
    bool loop = false;

protected:
    nlohmann::json toDocument() const override;
    void readRecord(const nlohmann::json& document) override;
    void OnUpgraded() override;
};

} // namespace Corvantis::Animation
