/*
 * Runs model imports on one worker thread that starts on demand. Request queues an Import under
 * the mutex; work takes imports one at a time and runs ModelImporter without the lock; finish
 * publishes each result and asks for a frame. Shutdown reaches the import under way through
 * `running`, which, like `queue`, is shared under the mutex.
 */
#include "render/ModelLoader.h"

#include "app/FrameScheduler.h"

#include <spdlog/spdlog.h>

namespace Corvantis::Graphics {

namespace {
constexpr const char* CancelledText = "the import was cancelled";
} // namespace

ModelLoader& ModelLoader::Get()
{
    static ModelLoader loader;
    return loader;
}

ModelLoader::~ModelLoader() { Shutdown(); }

std::shared_ptr<ModelLoader::Import> ModelLoader::Request(std::filesystem::path path)
{
    auto import = std::make_shared<Import>(std::move(path));
    std::lock_guard lock(mutex);
    if (!worker.joinable()) {
        // Reset so that a Request after Shutdown can start a fresh worker.
        stopping = false;
        worker = std::thread([this] { work(); });
    }
    queue.push_back(import);
    wake.notify_one();
    return import;
}

bool ModelLoader::WaitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex);
    return idle.wait_for(lock, timeout, [this] { return queue.empty() && running == nullptr; });
}

void ModelLoader::Shutdown()
{
    std::deque<std::shared_ptr<Import>> dropped;
    {
        std::lock_guard lock(mutex);
        if (!worker.joinable())
            return;
        stopping = true;
        if (running != nullptr)
            running->Cancel();
        // Queued imports are taken out under the lock and finished outside it, so finish's frame
        // request never runs with the mutex held.
        dropped.swap(queue);
    }
    wake.notify_all();
    for (const auto& import : dropped) {
        import->Cancel();
        finish(*import, std::nullopt, CancelledText);
    }
    worker.join();
    idle.notify_all();
}

void ModelLoader::finish(Import& import, std::optional<ModelGeometry> geometry, std::string error)
{
    import.geometry = std::move(geometry);
    import.error = std::move(error);
    import.done.store(true, std::memory_order_release);
    // The asker takes it up in a frame: an editor at rest draws one for it.
    FrameScheduler::Get().RequestFrame();
}

void ModelLoader::work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // Checked before the queue, so the worker returns without taking anything once stopping is
        // set.
        if (stopping)
            return;
        running = std::move(queue.front());
        queue.pop_front();
        // The import runs unlocked so that Request, WaitIdle and Shutdown are not blocked.
        // `running` keeps the Import alive even if its asker drops it.
        lock.unlock();
        Import& import = *running;
        if (import.Cancelled()) {
            finish(import, std::nullopt, CancelledText);
        } else {
            spdlog::info("Importing model {}", import.path.string());
            std::string error;
            std::optional<ModelGeometry> geometry = ModelImporter::Import(import.path, error, &import.cancelled);
            if (!geometry && import.Cancelled())
                spdlog::info("The import of model {} was cancelled", import.path.string());
            finish(import, std::move(geometry), std::move(error));
        }
        lock.lock();
        running.reset();
        if (queue.empty())
            idle.notify_all();
    }
}

} // namespace Corvantis::Graphics
