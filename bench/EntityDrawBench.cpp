// One frame of a scene of textured quads drawn through its entities (every root's
// update: component updates, the model matrix, the mesh's draw with the shared
// "default_lit" program and its light upload), against its floor: a bare GL loop
// issuing the same draw calls with the same uniforms (locations looked up once,
// the same vertex arrays and textures) over the same quads. Both draw the same
// scene into the same framebuffer, frame for frame in turns, and finish each
// frame (glFinish), so both see the same machine load and the same rasterising.
// Reported per frame for 1,000 and 10,000 quads under four lights: the main
// thread's CPU time of each and their ratio (goal: at most 1.5). Needs a display
// (Xvfb will do).
#include "app/Application.h"
#include "render/Mesh.h"
#include "render/MultiSampledFramebuffer.h"
#include "render/Shader.h"
#include "render/components/Light2D.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <spdlog/spdlog.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LightCount = 4;
constexpr int ImageSize = 256;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const GlContext& context()
{
    static const GlContext gl(64, 64);
    return gl;
}

// A grid of small sprites, each with its own material (a 16 x 16 image), lit by
// four lights; active in the scene manager and drawn once, so that GL objects and
// textures exist before anything is timed.
class SpriteScene {
public:
    explicit SpriteScene(int count) : scene(std::make_shared<Scene>("Sprites " + std::to_string(count), "uuid"))
    {
        TempDir::WritePng(folder / "sprite.png", 16, 16, 4, std::vector<unsigned char>(16 * 16 * 4, 180));
        auto& registry = Corvantis::ECS::ComponentRegistry::Get();
        for (int light = 0; light < LightCount; ++light) {
            auto lamp = std::make_shared<Entity>("Lamp", false);
            lamp->AddComponent(registry.Create("Transform", "t"));
            lamp->AddComponent(registry.Create("Light2D", "l"));
            lamp->SetPosition({-6.0f + 4.0f * light, 2.0f, 0.0f});
            scene->AddEntity(lamp);
        }
        const int columns = 100;
        for (int index = 0; index < count; ++index) {
            auto sprite = std::make_shared<Entity>("Sprite", true);
            sprite->SetPosition({-7.5f + 0.15f * (index % columns), -7.5f + 0.15f * (index / columns % columns), 0});
            sprite->SetScale({0.12f, 0.12f, 1.0f});
            sprite->mesh.mode = static_cast<int>(RenderMode::Lit);
            auto material = std::make_shared<Corvantis::Material::Material>(folder / "sprite.crvmat", "", "");
            material->albedo.filePath = (folder / "sprite.png").string();
            material->QueueTexture(0);
            sprite->mesh.material = std::move(material);
            scene->AddEntity(sprite);
        }
        Application& application = Application::Get();
        application.sceneManager.AddScene(scene);
        application.sceneManager.SetActiveScene(scene->GetUUID());
        Camera& camera = application.GetCamera();
        camera.SetMode(static_cast<int>(CameraMode::Orthographic));
        camera.zoom = 16.0f / ImageSize;
        camera.SetViewportSize(ImageSize, ImageSize);
        framebuffer.Resize(ImageSize, ImageSize);
        DrawThroughEntities();
        DrawThroughEntities();
    }
    ~SpriteScene() { Application::Get().sceneManager.RemoveScene(scene); }

    void DrawThroughEntities()
    {
        begin();
        for (const auto& root : scene->GetEntities())
            root->Update();
        end();
    }

    // The floor: for every sprite the calls its mesh makes, and nothing else.
    void DrawBare()
    {
        if (bare.empty())
            prepareBare();
        const Camera& camera = Application::Get().GetCamera();
        begin();
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program);
        const glm::mat4 projection = camera.GetProjectionMatrix();
        const glm::mat4 view = camera.GetViewMatrix();
        for (const BareSprite& sprite : bare) {
            glBindVertexArray(sprite.vao);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, sprite.texture);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, sprite.fallback);
            glUniform1i(at.albedoMap, 0);
            glUniform1i(at.normalMap, 1);
            glUniform2f(at.uvScale, 1.0f, 1.0f);
            glUniform1i(at.useNormalMap, 0);
            glUniformMatrix4fv(at.projection, 1, GL_FALSE, &projection[0][0]);
            glUniformMatrix4fv(at.view, 1, GL_FALSE, &view[0][0]);
            glUniformMatrix4fv(at.model, 1, GL_FALSE, &sprite.model[0][0]);
            glUniform1i(at.useLighting, 1);
            glUniform3f(at.viewPos, 0.0f, 0.0f, 1.0f);
            for (const LightLocations& light : at.lights) {
                glUniform3f(light.position, 0.0f, 2.5f, 0.0f);
                glUniform1f(light.intensity, 1.0f);
                glUniform3f(light.color, 1.0f, 1.0f, 1.0f);
                glUniform1f(light.radius, 5.0f);
                glUniform1f(light.attenuation, 1.0f);
            }
            glUniform1i(at.numLights, LightCount);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        end();
    }

private:
    struct BareSprite {
        GLuint vao;
        GLuint texture;
        GLuint fallback;
        glm::mat4 model;
    };
    struct LightLocations {
        GLint position, intensity, color, radius, attenuation;
    };
    struct Locations {
        GLint albedoMap, normalMap, uvScale, useNormalMap, projection, view, model, useLighting, viewPos, numLights;
        std::vector<LightLocations> lights;
    };

    void begin()
    {
        framebuffer.Bind();
        glViewport(0, 0, ImageSize, ImageSize);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void end()
    {
        framebuffer.Unbind();
        framebuffer.Resolve();
        glFinish();
    }

    void prepareBare()
    {
        for (const auto& root : scene->GetEntities()) {
            const Mesh& mesh = root->mesh;
            if (mesh.material == nullptr)
                continue;
            program = mesh.shader->GetProgram();
            bare.push_back({mesh.vao, static_cast<GLuint>(mesh.material->albedo.id), mesh.fallbackTexture,
                            root->GetComponent<Corvantis::ECS::Transform>()->model});
        }
        const auto location = [this](const std::string& name) { return glGetUniformLocation(program, name.c_str()); };
        at = {location("albedoMap"),
              location("normalMap"),
              location("uvScale"),
              location("useNormalMap"),
              location("projection"),
              location("view"),
              location("model"),
              location("useLighting"),
              location("viewPos"),
              location("numLights"),
              {}};
        for (int light = 0; light < LightCount; ++light) {
            const std::string prefix = "lights[" + std::to_string(light) + "]";
            at.lights.push_back({location(prefix + ".position"), location(prefix + ".intensity"),
                                 location(prefix + ".color"), location(prefix + ".radius"),
                                 location(prefix + ".attenuation")});
        }
    }

    TempDir folder;
    std::shared_ptr<Scene> scene;
    MultiSampledFramebuffer framebuffer;
    std::vector<BareSprite> bare;
    GLuint program = 0;
    Locations at{};
};

} // namespace

static void EntityDrawAgainstBareGl(benchmark::State& state)
{
    if (!context().Ok()) {
        state.SkipWithError("no OpenGL 4.3 context (is there a display?)");
        return;
    }
    spdlog::set_level(spdlog::level::warn);
    SpriteScene scene(static_cast<int>(state.range(0)));
    double entitiesMs = 0.0, bareMs = 0.0;
    for (auto _ : state) {
        double start = threadCpuMs();
        scene.DrawBare();
        bareMs += threadCpuMs() - start;
        start = threadCpuMs();
        scene.DrawThroughEntities();
        entitiesMs += threadCpuMs() - start;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["entities_ms_per_frame"] = entitiesMs / frames;
    state.counters["bare_gl_ms_per_frame"] = bareMs / frames;
    state.counters["entities_over_bare"] = entitiesMs / bareMs;
}
BENCHMARK(EntityDrawAgainstBareGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
