// A 256 x 256 tilemap (65,536 painted cells, one instanced draw) measured two ways,
// each against its floor in the same run, the two taking turns frame by frame and
// finishing every frame (glFinish), so both see the same machine load:
//  - a frame with nothing changed: the tilemap's Draw (instance list kept in step
//    with the grid, upload of what changed, the one instanced draw) against a bare
//    GL loop issuing the same instanced draw over the same buffers.
//  - a frame after painting one cell: the tilemap's Draw, which sends that cell's
//    instance alone, against the same frame re-sending the whole instance buffer.
//  - the upload alone after painting one cell (keeping the list in step with the
//    grid and sending what changed) against sending the whole list, without the
//    draw, whose rasterising dwarfs both in the frames above.
// Reported per frame as the main thread's CPU time of the calls (building and
// sending the instances, issuing the draw: what the editor pays per frame, the
// software GL rasterising on threads of its own afterwards), the wall time up to
// the finished frame, and their ratios. Needs a display (Xvfb will do).
#include "app/Application.h"
#include "app/Utils.h"
#include "render/Shader.h"
#include "render/ShaderCache.h"
#include "render/components/Tilemap.h"
#include "render/tileset/TileInstances.h"
#include "render/tileset/TilemapBuffers.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

constexpr std::uint32_t Side = 256;
constexpr int ImageSize = 256;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times of one frame: the calls on the main thread, and the whole up to glFinish.
struct FrameTimes {
    double cpuMs = 0.0;
    double wallMs = 0.0;
    FrameTimes& operator+=(const FrameTimes& other)
    {
        cpuMs += other.cpuMs;
        wallMs += other.wallMs;
        return *this;
    }
};

template <typename Calls>
FrameTimes timed(Calls calls)
{
    const double wall = nowMs();
    const double cpu = threadCpuMs();
    calls();
    FrameTimes times;
    times.cpuMs = threadCpuMs() - cpu;
    glFinish();
    times.wallMs = nowMs() - wall;
    return times;
}

const GlContext& context()
{
    static const GlContext gl(64, 64);
    return gl;
}

// The tilemap on an entity, drawn into an offscreen image, once before timing so
// that every GL object exists.
class TilemapScene {
public:
    TilemapScene()
    {
        std::vector<unsigned char> pixels(4 * 4 * 4, 200);
        TempDir::WritePng(folder / "atlas.png", 4, 4, 4, pixels);
        auto& registry = Corvantis::ECS::ComponentRegistry::Get();
        entity->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
        entity->AddComponent(registry.Create("Tilemap", Utils::GenerateUUID()));
        tilemap = entity->GetComponent<Corvantis::ECS::Tilemap>();
        tilemap->grid.cellWidth = tilemap->grid.cellHeight = 1;
        tilemap->grid.Resize(Side, Side);
        for (std::size_t i = 0; i < tilemap->grid.tileIndices.size(); ++i)
            tilemap->grid.tileIndices[i] = static_cast<std::int32_t>(i % 16);
        tilemap->UseAtlas((folder / "atlas.png").string());

        Camera& camera = Application::Get().GetCamera();
        camera.SetMode(static_cast<int>(CameraMode::Orthographic));
        camera.zoom = static_cast<float>(Side) / ImageSize;
        camera.SetViewportSize(ImageSize, ImageSize);
        entity->SetPosition({-static_cast<float>(Side) / 2, -static_cast<float>(Side) / 2, 0.0f});
        entity->UpdateTransform();

        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, ImageSize, ImageSize);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glViewport(0, 0, ImageSize, ImageSize);
        TilemapFrame();
    }
    ~TilemapScene()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
    }

    FrameTimes TilemapFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        return timed([this] { tilemap->Draw(entity.get()); });
    }

    // The same draw with nothing kept in step: program, uniforms, texture and the
    // instanced call over the tilemap's own buffers; with resend, the whole
    // instance list is sent first.
    FrameTimes BareFrame(bool resend)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        return timed([this, resend] { bareCalls(resend); });
    }

    void bareCalls(bool resend)
    {
        const auto shader = Corvantis::Graphics::ShaderCache::Get(Corvantis::Graphics::ShaderFiles::Tilemap);
        const Camera& camera = Application::Get().GetCamera();
        shader->Use();
        shader->SetMat4("model", glm::translate(glm::mat4(1.0f), entity->GetPosition()));
        shader->SetMat4("view", camera.GetViewMatrix());
        shader->SetMat4("projection", camera.GetProjectionMatrix());
        shader->SetInt("texture1", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tilemap->tileSet->AtlasTexture());
        const auto& instances = tilemap->GetInstances().Instances();
        if (resend) {
            glBindBuffer(GL_ARRAY_BUFFER, tilemap->GetBuffers().InstanceBuffer());
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(instances.size() * sizeof(Corvantis::Graphics::TileInstance)),
                            instances.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        tilemap->GetBuffers().Draw(instances.size());
    }

    TempDir folder;
    std::shared_ptr<Entity> entity = std::make_shared<Entity>("Map", false);
    Corvantis::ECS::Tilemap* tilemap = nullptr;
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

void setUp(benchmark::State& state)
{
    spdlog::set_level(spdlog::level::warn);
    if (!context().Ok())
        state.SkipWithError(context().Error().c_str());
}

void TilemapFrameAgainstBareGl(benchmark::State& state)
{
    setUp(state);
    TilemapScene scene;
    FrameTimes tilemap;
    FrameTimes bare;
    double frames = 0.0;
    for (auto _ : state) {
        tilemap += scene.TilemapFrame();
        bare += scene.BareFrame(false);
        frames += 1.0;
    }
    state.counters["cells"] = static_cast<double>(Side * Side);
    state.counters["tilemap_cpu_ms"] = tilemap.cpuMs / frames;
    state.counters["bare_gl_cpu_ms"] = bare.cpuMs / frames;
    state.counters["cpu_tilemap_over_bare"] = tilemap.cpuMs / bare.cpuMs;
    state.counters["wall_tilemap_over_bare"] = tilemap.wallMs / bare.wallMs;
}
BENCHMARK(TilemapFrameAgainstBareGl)->Unit(benchmark::kMillisecond);

void PaintOneCellAgainstWholeUpload(benchmark::State& state)
{
    setUp(state);
    TilemapScene scene;
    FrameTimes paint;
    FrameTimes whole;
    double frames = 0.0;
    std::uint32_t cell = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        cell = (cell + 7919) % (Side * Side);
        scene.tilemap->SetCell(cell % Side, cell / Side, static_cast<std::int32_t>((cell + 1) % 16));
        paint += scene.TilemapFrame();
        bytes += scene.tilemap->GetBuffers().LastUploadBytes();
        whole += scene.BareFrame(true);
        frames += 1.0;
    }
    state.counters["bytes_sent_per_paint"] = static_cast<double>(bytes) / frames;
    state.counters["whole_buffer_bytes"] = static_cast<double>(Side * Side * sizeof(Corvantis::Graphics::TileInstance));
    state.counters["paint_cpu_ms"] = paint.cpuMs / frames;
    state.counters["whole_upload_cpu_ms"] = whole.cpuMs / frames;
    state.counters["cpu_paint_over_whole_upload"] = paint.cpuMs / whole.cpuMs;
    state.counters["wall_paint_over_whole_upload"] = paint.wallMs / whole.wallMs;
}
BENCHMARK(PaintOneCellAgainstWholeUpload)->Unit(benchmark::kMillisecond);

void UploadAfterPaintAgainstWholeUpload(benchmark::State& state)
{
    setUp(state);
    TilemapScene scene;
    TileGrid grid = scene.tilemap->grid;
    const auto& tiles = scene.tilemap->tileSet->GetAtlasTiles();
    Corvantis::Graphics::TileInstances instances;
    Corvantis::Graphics::TilemapBuffers buffers;
    buffers.Prepare(glm::vec2(1.0f));
    instances.Sync(grid, tiles, 1);
    buffers.Upload(instances);
    FrameTimes paint;
    FrameTimes whole;
    double frames = 0.0;
    std::uint32_t cell = 0;
    for (auto _ : state) {
        cell = (cell + 7919) % (Side * Side);
        grid.tileIndices[cell] = static_cast<std::int32_t>((cell + 3) % 16);
        glFinish();
        paint += timed([&] {
            instances.Sync(grid, tiles, 1);
            buffers.Upload(instances);
        });
        const auto& list = instances.Instances();
        whole += timed([&] {
            glBindBuffer(GL_ARRAY_BUFFER, buffers.InstanceBuffer());
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(list.size() * sizeof(Corvantis::Graphics::TileInstance)),
                            list.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        });
        frames += 1.0;
    }
    state.counters["paint_upload_cpu_ms"] = paint.cpuMs / frames;
    state.counters["whole_upload_cpu_ms"] = whole.cpuMs / frames;
    state.counters["cpu_paint_over_whole_upload"] = paint.cpuMs / whole.cpuMs;
    state.counters["wall_paint_over_whole_upload"] = paint.wallMs / whole.wallMs;
}
BENCHMARK(UploadAfterPaintAgainstWholeUpload)->Unit(benchmark::kMillisecond);

} // namespace
