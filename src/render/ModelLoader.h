#pragma once

#include "render/ModelImporter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Corvantis::Graphics {

// Imports model files off the main thread, so that the editor keeps drawing (and
// answers a request to stop) while a large model loads.
//
// One worker thread imports the files asked for, in order, one at a time (an
// import takes many times its file's size in memory). Each request is an Import
// the asker keeps: the worker fills it in, marks it done and asks the frame loop
// for a frame (FrameScheduler), in which the main thread takes the geometry from
// it and uploads it (the worker touches no GL). A request
// its asker no longer wants is cancelled: the worker skips it, or, when it is under
// way, stops it at the model library's next read or step.
//
// The loader owns its worker and joins it in Shutdown, which the editor's stop
// sequence calls; a later Import starts the worker again.
class ModelLoader {
public:
    // One import asked for. Shared by the asker and the worker.
    class Import {
    public:
        explicit Import(std::filesystem::path path) : path(std::move(path)) {}

        const std::filesystem::path& Path() const { return path; }
        // True once the worker finished with it (imported, failed or cancelled);
        // Geometry and Error may be read from then on.
        bool Done() const { return done.load(std::memory_order_acquire); }
        // The imported geometry, or nothing with the reason in Error; only once Done.
        std::optional<ModelGeometry>& Geometry() { return geometry; }
        const std::string& Error() const { return error; }

        // The asker no longer wants it; any thread.
        void Cancel() { cancelled.store(true, std::memory_order_relaxed); }
        bool Cancelled() const { return cancelled.load(std::memory_order_relaxed); }

    private:
        friend class ModelLoader;
        const std::filesystem::path path;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> done{false};
        // Written by the worker before done is set.
        std::optional<ModelGeometry> geometry;
        std::string error;
    };

    // The editor's loader.
    static ModelLoader& Get();

    ModelLoader() = default;
    // Shuts down (see Shutdown).
    ~ModelLoader();
    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

    // Queues the file (a full path) for import and starts the worker when it is not
    // running. The import is done later, which asks for a frame: poll Done on the
    // main thread.
    std::shared_ptr<Import> Request(std::filesystem::path path);

    // Waits until every import asked for is done; false on timeout. For tests and
    // measurements.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

    // Cancels every import not done yet (the one under way stops at the library's
    // next read or step), then joins the worker. Imports cancelled so are marked
    // done as cancelled.
    void Shutdown();

private:
    void work();
    // Ends an import: its outcome is visible to the asker from here on.
    static void finish(Import& import, std::optional<ModelGeometry> geometry, std::string error);

    std::thread worker;
    mutable std::mutex mutex;
    std::condition_variable wake;
    mutable std::condition_variable idle;
    bool stopping = false;
    std::deque<std::shared_ptr<Import>> queue;
    // The import under way, held while the worker runs it.
    std::shared_ptr<Import> running;
};

} // namespace Corvantis::Graphics
