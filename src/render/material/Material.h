#pragma once

#include "app/config/Config.h"
#include "render/material/MaterialData.h"
#include "render/material/TextureData.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <filesystem>
#include <string>

namespace Corvantis::Material {

// A material: the document of a ".crvmat" file (its persisted record) and four
// runtime texture slots holding the textures actually loaded and drawn. The two
// are separate copies; the mesh and the inspector use the runtime slots.
//
// The record is written back to its file only when it stands for that file: when
// it was read from it, or when the material was made as a new document (with a
// UUID, as "New Material" does). A material made for an existing file without a
// UUID, or whose reading failed, is never saved over it, so a file that could not
// be read keeps what it holds. Held by shared pointer, never copied (it owns the
// runtime textures). Main thread only.
class Material : public Config<MaterialData> {
public:
    // The document's current version, also the record's "version".
    static constexpr int materialVersion = 1;
    static constexpr int SlotCount = 4;

    // Binds the document to its file; nothing is read or written. The record
    // takes the name and UUID; runtime slots start empty.
    Material(std::filesystem::path path, std::string name, std::string uuid);
    // Deletes the textures of the runtime slots.
    ~Material() override;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Reads the file into the record (see Config::Load: a missing file is created
    // with the runtime slots as its slots). False, with the error shown in the
    // dialog or logged, when the file cannot be read; the record then stays as
    // it was and is no longer written over the file.
    bool Load(GUI::ConfigErrorDialog* dialog = nullptr);

    // Replaces the record with the JSON value, the content of the material's file.
    // Runtime slots and textures are untouched. A missing key or a value of the
    // wrong kind raises the JSON library's exception and leaves the record as it
    // was, no longer to be written over the file.
    void LoadFromJson(const nlohmann::json& value);

    // Reads the material's file into the record, never creating or writing the file
    // (unlike Load). False, with the reason logged as an error, when it is missing,
    // not a regular file, not JSON or not a whole material; the record then stays
    // as it was.
    bool ReadRecord();
    // The runtime slots take the record's slots (file, mode and sampling), each
    // slot's previous texture deleted; those naming a file are queued for loading.
    void UseRecordSlots();

    // Writes the record to the file (sorted keys, indent 2). False, with an error
    // line, when it could not be written, or when the record does not stand for
    // that file (see above); the file is then left as it was.
    bool Save();

    // Loads the image at path into runtime slot 0 to 3 (albedo, normal, specular,
    // roughness) with the slot's settings, deleting the slot's previous texture;
    // an empty path loads the fallback image. A relative path is taken from the open
    // project's folder. The slot keeps the path even when the image fails to load
    // (its id is then 0). Other indices do nothing. Needs a current GL context.
    void SetTexture(int slot, const std::string& path);

    // Marks a runtime slot to be loaded from its file path by the next
    // LoadQueuedTextures: how a material read without a GL context (a scene
    // loaded before the main window exists) gets its textures at its first draw.
    // Other indices do nothing.
    void QueueTexture(int slot);
    // SetTexture for every queued slot with its own path, once; a slot whose path
    // is empty is skipped and keeps no texture. Needs a current GL context.
    void LoadQueuedTextures();
    bool HasQueuedTextures() const;

    // Runtime slot 0 to 3, or null.
    TextureData* GetSlot(int slot);

    // Whether Save may write the record over the file.
    bool IsWritable() const { return writable; }

    // Runtime slots. Their textures belong to the material: whoever replaces an
    // id deletes the texture it held.
    TextureData albedo;
    TextureData normal;
    TextureData specular;
    TextureData roughness;

protected:
    // The runtime slots become the new file's slots.
    void OnDefaultsCreated() override;

private:
    bool writable;
    std::array<bool, SlotCount> queued{};
};

} // namespace Corvantis::Material
