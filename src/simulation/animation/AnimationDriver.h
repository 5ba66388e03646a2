#pragma once

#include "app/config/Config.h"
#include "simulation/animation/AnimationDriverData.h"
#include "simulation/animation/AnimationSequence.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Corvantis::Animation {

// Groups an entity's animation sequences under names and marks one of them as
// current. The record is stored as a ".animdvr" file; beside it the driver keeps
// a runtime table of the sequences whose files could be read. Owned through a
// unique pointer: by an animation player, or by the animation editor after the
// hand-over. Main thread only.
class AnimationDriver : public Config<AnimationDriverData> {
public:
    using SequenceTable = std::map<std::string, std::shared_ptr<AnimationSequence>>;

    // Bound to the file, with the default record carrying the given name; the file
    // is neither read nor written.
    AnimationDriver(std::filesystem::path path, std::string name);

    // A new driver with a new UUID and no sequences, written to the file (which
    // it replaces). Null, with an error line, when it could not be written.
    static std::unique_ptr<AnimationDriver> Create(const std::filesystem::path& path, const std::string& name);

    // The driver stored in the file, with its runtime table. Null, with an error
    // line, when the file is missing, unreadable or malformed: nothing is made
    // of half a file.
    static std::unique_ptr<AnimationDriver> Open(const std::filesystem::path& path);

    // Replaces the record with the document's and rebuilds the runtime table from
    // it: a sequence whose file is missing or unreadable is left out with a
    // warning, but stays in the record so that saving writes it back; so are the
    // sequences not yet read once the editor is asked to stop (SIGTERM). The JSON
    // library's errors propagate before anything has changed. The driver's own
    // name and UUID fields are not changed.
    void LoadFromJson(const nlohmann::json& document);

    // Lists the sequence under key in the record (by its file's path) and the
    // runtime table, replacing one of that name, and makes it current when no
    // sequence is. The driver keeps its identity; one without a UUID gets one.
    // Not saved: the caller saves.
    void AddSequence(const std::string& key, std::shared_ptr<AnimationSequence> sequence);

    // The sequence in the file a driver lists under key (stored: the path text of
    // the record), read and registered. Null when the file is missing (a warning
    // naming it when asked for) or cannot be read (an error line).
    static std::unique_ptr<AnimationSequence> ReadSequence(const std::string& key, const std::string& stored,
                                                           bool warnWhenMissing);

    // The file a stored path text names (relative text from the open project's
    // folder) and the text under which a file is stored (relative to that folder
    // when it lies inside it).
    static std::filesystem::path Locate(const std::string& stored);
    static std::string Store(const std::filesystem::path& file);

    std::int32_t version = 1;
    std::string uuid;
    std::string name;
    SequenceTable sequences;
    std::shared_ptr<AnimationSequence> current;

protected:
    void OnDefaultsCreated() override;
    void readRecord(const nlohmann::json& document) override { LoadFromJson(document); }

private:
    static SequenceTable readSequences(const std::map<std::string, std::string>& paths);
};

} // namespace Corvantis::Animation
