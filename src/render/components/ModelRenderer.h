#pragma once

#include "render/ModelLoader.h"
#include "render/components/OwnedFileDialog.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <memory>
#include <optional>
#include <string>

namespace Corvantis::ECS {

// Gives its entity the geometry of a 3D model file: the file's triangle meshes,
// joined into one (see ModelImporter), replace the entity mesh's geometry, which
// then draws with the entity's material like any other (so nothing shows without
// a material renderer). The component draws nothing itself; the mesh keeps the
// model after the component is removed. The file is imported on the model
// loader's worker (see ModelLoader): until its import arrives the entity draws the
// geometry it had, and `file` is saved as it stands whether or not the import has
// finished. Main thread only.
class ModelRenderer : public Component {
public:
    ModelRenderer();
    // An import still under way is cancelled.
    ~ModelRenderer() override;

    // The file in use, "Load Model" and its file dialog.
    void DrawInspector(Entity* entity) override;
    // Called before each draw of the entity: starts the import of the file read by
    // Deserialize or OnLoad, the first time, and puts an import that has arrived
    // into the entity's mesh.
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

    // Starts importing the file (stored path, resolved through the open project)
    // into the entity's mesh, cancelling an import of another file still under
    // way; the geometry replaces the mesh's at the first Update after the import
    // arrived. An empty path (false, nothing started) or a failed import leaves the
    // mesh as it was and logs why.
    bool LoadModel(Entity* entity, const std::string& path);
    // An import started by LoadModel has not arrived yet.
    bool IsImporting() const { return import != nullptr; }

    // The shared file dialog's key for choosing a model.
    static constexpr const char* ChooseModelKey = "ChooseModel";
    static constexpr const char* ModelFilter = ".obj,.fbx,.dae,.3ds,.gltf,.glb";

    // The model file as stored: relative to the open project when inside it.
    std::string file;

private:
    // Notes the file for an import before the next draw, unless it was tried already.
    void importBeforeDraw();
    // Puts the import that arrived into the entity's mesh, or logs why it failed.
    void takeImport(Entity* entity);
    void cancelImport();

    // The file whose import was last attempted, so each change loads once.
    std::optional<std::string> attempted;
    // The file is to be imported at the next Update.
    bool importPending = false;
    // The import under way, of `attempted`.
    std::shared_ptr<Graphics::ModelLoader::Import> import;
    GUI::OwnedFileDialog dialog;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool modelRendererRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::ModelRenderer>();
}
