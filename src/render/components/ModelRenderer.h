#pragma once

#include "render/components/OwnedFileDialog.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <optional>
#include <string>

namespace Corvantis::ECS {

// Gives its entity the geometry of a 3D model file: the file's triangle meshes,
// joined into one (see ModelImporter), replace the entity mesh's geometry, which
// then draws with the entity's material like any other (so nothing shows without
// a material renderer). The component draws nothing itself; the mesh keeps the
// model after the component is removed. Main thread only.
class ModelRenderer : public Component {
public:
    ModelRenderer();

    // The file in use, "Load Model" and its file dialog.
    void DrawInspector(Entity* entity) override;
    // Called before each draw of the entity: imports the file read by Deserialize
    // or OnLoad, the first time.
    void Update(Entity* entity) override;
    // The model is imported before the entity's next draw, unless this file's
    // import was already tried.
    void OnLoad(Entity* entity) override;
    // {"file": file}.
    nlohmann::json Serialize(Entity* entity) override;
    // Takes "file" (a string; otherwise the JSON library's type error, nothing
    // changed); the model is imported before the entity's next draw. Reading a
    // scene thus imports nothing: the model library is loaded and the files
    // imported when the scene is first drawn, which is after start-up's first frame.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // Imports the file (stored path, resolved through the open project) into the
    // entity's mesh. An empty path or a failed import leaves the mesh as it was and
    // logs why; false then.
    bool LoadModel(Entity* entity, const std::string& path);

    // The shared file dialog's key for choosing a model.
    static constexpr const char* ChooseModelKey = "ChooseModel";
    static constexpr const char* ModelFilter = ".obj,.fbx,.dae,.3ds,.gltf,.glb";

    // The model file as stored: relative to the open project when inside it.
    std::string file;

private:
    // Notes the file for an import before the next draw, unless it was tried already.
    void importBeforeDraw();

    // The file whose import was last attempted, so each change loads once.
    std::optional<std::string> attempted;
    // The file is to be imported at the next Update.
    bool importPending = false;
    GUI::OwnedFileDialog dialog;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool modelRendererRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::ModelRenderer>();
}
