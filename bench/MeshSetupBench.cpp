// The GL work of a scene's first frame: every entity's mesh makes its vertex
// array and buffers and takes the shared "default_lit" program and fallback
// texture (built once for the process, before the timed loop settles). Measured
// against its floor, the same vertex arrays and buffers made with bare GL calls,
// and against its peer, a program compiled for each mesh (as meshes would
// without the shared program). Needs a display (Xvfb will do).
#include "render/Mesh.h"
#include "render/Shader.h"
#include "render/ShaderCache.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int MeshCount = 1000;
// Compiling is slow: the peer compiles a sample of programs and is scaled per mesh.
constexpr int PeerPrograms = 10;

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

class HiddenContext {
public:
    HiddenContext()
    {
        if (glfwInit() != GLFW_TRUE)
            return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        window = glfwCreateWindow(64, 64, "MeshSetupBench", nullptr, nullptr);
        if (window == nullptr)
            return;
        glfwMakeContextCurrent(window);
        ok = gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)) != 0;
    }
    HiddenContext(const HiddenContext&) = delete;
    HiddenContext& operator=(const HiddenContext&) = delete;

    // One context for the process: the benchmark runs its function several times.
    static bool Ready()
    {
        static const HiddenContext context;
        return context.ok;
    }

    bool ok = false;

private:
    GLFWwindow* window = nullptr;
};

// The floor: what any mesh must make, with bare GL calls and nothing shared. The
// names are kept, as a scene keeps its meshes, and deleted together.
struct BareMesh {
    GLuint vao = 0;
    GLuint buffers[2] = {};

    explicit BareMesh(const Mesh& mesh)
    {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffers[0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &buffers[1]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned int)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        static constexpr std::uintptr_t Offsets[] = {0, 12, 24};
        static constexpr GLint Sizes[] = {3, 3, 2};
        for (GLuint location = 0; location < 3; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, Sizes[location], GL_FLOAT, GL_FALSE, 32,
                                  reinterpret_cast<const void*>(Offsets[location]));
        }
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    void Delete()
    {
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vao);
    }
};

} // namespace

// Setting up a scene's meshes and the floor in turns, so that both see the same
// machine load; the peer once per run. Both sides build the meshes' CPU data.
static void MeshSetupAgainstItsFloor(benchmark::State& state)
{
    if (!HiddenContext::Ready()) {
        state.SkipWithError("no OpenGL 4.3 context (is there a display?)");
        return;
    }
    Clock::duration setupTime{}, floorTime{};
    for (auto _ : state) {
        auto middle = Clock::now();
        {
            const std::vector<Mesh> meshes(MeshCount);
            std::vector<BareMesh> bare;
            bare.reserve(MeshCount);
            for (const Mesh& mesh : meshes)
                bare.emplace_back(mesh);
            glFinish();
            for (BareMesh& made : bare)
                made.Delete();
        }
        floorTime += Clock::now() - middle;
        auto start = Clock::now();
        {
            std::vector<Mesh> meshes(MeshCount);
            for (Mesh& mesh : meshes)
                mesh.SetupMesh();
            glFinish();
        }
        setupTime += Clock::now() - start;
    }

    const auto peerStart = Clock::now();
    for (int i = 0; i < PeerPrograms; ++i) {
        const Shader own(Corvantis::Graphics::ShaderFiles::DefaultLit.vertex,
                         Corvantis::Graphics::ShaderFiles::DefaultLit.fragment);
        benchmark::DoNotOptimize(own.GetProgram());
    }
    glFinish();
    const double peerPerMeshUs = microseconds(Clock::now() - peerStart) / PeerPrograms;

    const double meshes = static_cast<double>(state.iterations()) * MeshCount;
    const double setupUs = microseconds(setupTime) / meshes;
    const double floorUs = microseconds(floorTime) / meshes;
    state.counters["setup_us_per_mesh"] = setupUs;
    state.counters["floor_us_per_mesh"] = floorUs;
    state.counters["setup_over_floor"] = setupUs / floorUs;
    state.counters["own_program_over_setup"] = (setupUs + peerPerMeshUs) / setupUs;
    // Over every run of the process: 1.
    state.counters["programs_built"] = static_cast<double>(Corvantis::Graphics::ShaderCache::ProgramsBuilt());
}
BENCHMARK(MeshSetupAgainstItsFloor)->Unit(benchmark::kMillisecond);
