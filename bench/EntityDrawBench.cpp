// One frame of a scene of textured quads drawn through its entities (every root's
// update: component updates, the model matrix, the mesh's draw with the shared
// "default_lit" program and its light upload, the lamps' icons), against its
// floor: a bare GL loop that draws the same image with what it cannot do without.
// It sets the state and the uniforms every quad shares (camera, lights, viewer,
// samplers, lighting) once a frame, with locations looked up before timing, and
// per quad binds its vertex array and textures, writes its model matrix and
// draws; the lamps' icons are drawn by the same calls the lamps make. Both draw
// into the same framebuffer, frame for frame in turns, finish each frame
// (glFinish), and are checked to leave the same pixels before anything is timed.
// Reported per frame for 1,000 and 10,000 quads under four lights: the main
// thread's CPU time of each and their ratio, of the means (goal: at most 1.5)
// and of the medians. Needs a display (Xvfb will do).
#include "app/Application.h"
#include "render/Mesh.h"
#include "render/MultiSampledFramebuffer.h"
#include "render/Shader.h"
#include "render/components/Light2D.h"
#include "render/components/LightIcon.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <numeric>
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

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

const GlContext& context()
{
    static const GlContext gl(64, 64);
    return gl;
}

// A grid of small sprites, each with its own material (a 16 x 16 image), lit by
// four lights; active in the scene manager and drawn twice (the lights reach the
// meshes at their second draw), so that GL objects and textures exist and the
// floor is prepared before anything is timed.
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
        prepareBare();
    }
    ~SpriteScene() { Application::Get().sceneManager.RemoveScene(scene); }

    void DrawThroughEntities()
    {
        begin();
        for (const auto& root : scene->GetEntities())
            root->Update();
        end();
    }

    // The floor: what the frame cannot do without, in the entities' order.
    void DrawBare()
    {
        begin();
        const Camera& camera = Application::Get().GetCamera();
        const glm::mat4 projection = camera.GetProjectionMatrix();
        const glm::mat4 view = camera.GetViewMatrix();
        for (const glm::vec3& lamp : lamps)
            Corvantis::Graphics::LightIcon::Draw(lamp, view, projection);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program);
        glUniform1i(at.albedoMap, 0);
        glUniform1i(at.normalMap, 1);
        glUniform2f(at.uvScale, uvScale.x, uvScale.y);
        glUniform1i(at.useNormalMap, 0);
        glUniformMatrix4fv(at.projection, 1, GL_FALSE, &projection[0][0]);
        glUniformMatrix4fv(at.view, 1, GL_FALSE, &view[0][0]);
        glUniform1i(at.useLighting, 1);
        glUniform3f(at.viewPos, viewPos.x, viewPos.y, viewPos.z);
        for (std::size_t index = 0; index < lights.size(); ++index) {
            const Mesh::LightValues& light = lights[index];
            const LightLocations& where = at.lights[index];
            glUniform3f(where.position, light.position.x, light.position.y, light.position.z);
            glUniform1f(where.intensity, light.intensity);
            glUniform3f(where.color, light.color.r, light.color.g, light.color.b);
            glUniform1f(where.radius, light.radius);
            glUniform1f(where.attenuation, light.attenuation);
        }
        glUniform1i(at.numLights, static_cast<GLint>(lights.size()));
        for (const BareSprite& sprite : bare) {
            glBindVertexArray(sprite.vao);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, sprite.texture);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, sprite.fallback);
            glUniformMatrix4fv(at.model, 1, GL_FALSE, &sprite.model[0][0]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        end();
    }

    // The finished image of the last frame drawn.
    std::vector<std::uint8_t> Image() const
    {
        return GlContext::TexturePixels(framebuffer.GetTexture(), ImageSize, ImageSize);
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

    // What the meshes hold after their draws: their objects, matrices and the
    // values they send; the lamps' positions; every uniform location.
    void prepareBare()
    {
        const glm::vec2 pan = Application::Get().GetCamera().GetPan();
        viewPos = glm::vec3(pan.x, pan.y, 1.0f);
        for (const auto& root : scene->GetEntities()) {
            if (const auto* light = root->GetComponent<Corvantis::ECS::Light2D>())
                lamps.emplace_back(light->position, 0.0f);
            const Mesh& mesh = root->mesh;
            if (mesh.material == nullptr)
                continue;
            program = mesh.shader->GetProgram();
            uvScale = mesh.GetUvScale();
            lights = mesh.GetLights();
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
        for (std::size_t light = 0; light < lights.size(); ++light) {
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
    std::vector<glm::vec3> lamps;
    std::vector<Mesh::LightValues> lights;
    glm::vec2 uvScale{0.0f};
    glm::vec3 viewPos{0.0f};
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
    const std::vector<std::uint8_t> drawn = scene.Image();
    scene.DrawBare();
    if (scene.Image() != drawn) {
        state.SkipWithError("the floor does not draw the image the entities draw");
        return;
    }
    // A few frames of both in turns before timing: the software GL makes its code
    // for a state it meets for the first time, and its first frames of many draws
    // touch fresh memory for their bins, which later frames reuse.
    for (int frame = 0; frame < 4; ++frame) {
        scene.DrawThroughEntities();
        scene.DrawBare();
    }
    std::vector<double> entitiesMs, bareMs;
    for (auto _ : state) {
        double start = threadCpuMs();
        scene.DrawBare();
        bareMs.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        scene.DrawThroughEntities();
        entitiesMs.push_back(threadCpuMs() - start);
    }
    const double entitiesTotal = std::accumulate(entitiesMs.begin(), entitiesMs.end(), 0.0);
    const double bareTotal = std::accumulate(bareMs.begin(), bareMs.end(), 0.0);
    const double frames = static_cast<double>(state.iterations());
    state.counters["entities_ms_per_frame"] = entitiesTotal / frames;
    state.counters["bare_gl_ms_per_frame"] = bareTotal / frames;
    state.counters["entities_over_bare"] = entitiesTotal / bareTotal;
    // The same of the median frames: on a busy machine a frame of either may be
    // slowed by what other processes do to the caches and cores meanwhile.
    state.counters["median_entities_over_bare"] = median(entitiesMs) / median(bareMs);
}
// A frame of 10,000 quads takes a few tenths of a second of software rasterising:
// a fixed count of frames keeps that case from ending after one.
BENCHMARK(EntityDrawAgainstBareGl)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(EntityDrawAgainstBareGl)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);
