/*
 * Makes thumbnails for the project browser on background threads and hands them to the main thread
 * as GL textures. Decoder threads take paths from the task queue, stat, decode and shrink each
 * image, and queue the result, blocking while MaxWaiting results wait. One worker thread, current
 * on a hidden window that shares objects with the main one, uploads results in batches, waits for
 * them with glFinish and moves them to the deliveries list. The main thread calls Want to set the
 * wanted paths, Update once per frame to take deliveries, evict over budget and delete retired
 * textures, and Thumbnail to read them. All shared queues are guarded by one mutex; the generation
 * counter, raised by Reset, marks older tasks and results as stale.
 */
#include "editor/ThumbnailLoader.h"

#include "app/FrameScheduler.h"
#include "app/platform/WindowContext.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>
#include <spdlog/spdlog.h>
#include <stb_image_resize.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Corvantis::GUI {

namespace {

// Decoded images waiting for the worker, at most: bounds the memory held while
// uploading falls behind.
constexpr std::size_t MaxWaiting = 16;
// The worker hands thumbnails over in batches of at most this many (each batch
// waits once for the GL commands), so that a large folder fills in as it loads.
constexpr std::size_t BatchSize = 16;

// Smoothly shrunk for tiles of any size, never repeated at the edges.
constexpr Utils::TextureSampling ThumbnailSampling{GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR,
                                                   GL_LINEAR};

// Each loader registers here on construction and removes itself in its destructor, so ShutdownAll
// reaches every loader still alive.
std::vector<ThumbnailLoader*>& liveLoaders()
{
    static std::vector<ThumbnailLoader*> loaders;
    return loaders;
}

// The image shrunk so that its longer side is at most maxEdge; as it is when it
// is small enough or cannot be shrunk.
Utils::DecodedImage shrink(Utils::DecodedImage image, int maxEdge)
{
    // For example, with maxEdge 256 a 4000x3000 image gets scale 0.064 and becomes 256x192, and a
    // 1000x1 image becomes 256x1, since each side is kept at least 1.
    const int longer = std::max(image.width, image.height);
    if (longer <= maxEdge)
        return image;
    const double scale = static_cast<double>(maxEdge) / longer;
    const int width = std::max(1, static_cast<int>(image.width * scale));
    const int height = std::max(1, static_cast<int>(image.height * scale));
    // Four bytes per pixel, matching the four channels given to the resize; if allocation fails,
    // the unshrunk image is returned instead of nothing.
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    if (pixels == nullptr)
        return image;
    // The sRGB resize treats channel 3 as alpha; a result of zero means failure, and the original
    // image is kept.
    if (stbir_resize_uint8_srgb(image.pixels.get(), image.width, image.height, 0, pixels, width, height, 0, 4, 3, 0) ==
        0) {
        std::free(pixels);
        return image;
    }
    Utils::DecodedImage small;
    small.width = width;
    small.height = height;
    // Freed with std::free because the buffer came from std::malloc.
    small.pixels = {pixels, &std::free};
    return small;
}

} // namespace

ThumbnailLoader::ThumbnailLoader(std::uint64_t memoryBudget) : budget(memoryBudget) { liveLoaders().push_back(this); }

ThumbnailLoader::~ThumbnailLoader()
{
    Shutdown();
    auto& loaders = liveLoaders();
    loaders.erase(std::remove(loaders.begin(), loaders.end(), this), loaders.end());
}

// Half the hardware threads, clamped to between one and three; a hardware_concurrency of 0 gives
// one.
unsigned ThumbnailLoader::DecoderCount() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u); }

bool ThumbnailLoader::Start(GLFWwindow* shareWith)
{
    // Starting again while running returns true without new threads; a null window to share with
    // returns false.
    if (window != nullptr || shareWith == nullptr)
        return window != nullptr;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    // The hidden window asks for the same context version, profile and forward compatibility as
    // the window it shares with; the hints are reset afterwards so later windows get the defaults.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, glfwGetWindowAttrib(shareWith, GLFW_CONTEXT_VERSION_MAJOR));
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, glfwGetWindowAttrib(shareWith, GLFW_CONTEXT_VERSION_MINOR));
    glfwWindowHint(GLFW_OPENGL_PROFILE, glfwGetWindowAttrib(shareWith, GLFW_OPENGL_PROFILE));
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, glfwGetWindowAttrib(shareWith, GLFW_OPENGL_FORWARD_COMPAT));
    window = Platform::WindowContext::MakeWindow(1, 1, "TextureLoader", shareWith);
    glfwDefaultWindowHints();
    if (window == nullptr) {
        spdlog::error("The thumbnail loader's window could not be made: the project browser shows no pictures");
        return false;
    }
    // The main window may be drawn with another context than its own, whose
    // objects the uploads must land among.
    if (!Platform::WindowContext::ShareObjectsWith(window, shareWith)) {
        glfwDestroyWindow(window);
        window = nullptr;
        return false;
    }
    {
        std::lock_guard lock(mutex);
        // Cleared so a loader started again after Shutdown runs its threads instead of leaving at
        // once.
        stopping = false;
    }
    worker = std::thread([this] { work(); });
    for (unsigned i = 0; i < DecoderCount(); ++i)
        decoders.emplace_back([this] { decode(); });
    return true;
}

ThumbnailLoader::Stamp ThumbnailLoader::stampOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    // Modification time in nanoseconds together with the file size; a file that cannot be stat'ed
    // gets the default stamp.
    return {static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(status.st_size)};
}

void ThumbnailLoader::Reset()
{
    // Textures are retired, to be deleted by a later Update, rather than deleted at once.
    for (const auto& [path, thumb] : table)
        retire(thumb.picture.texture);
    table.clear();
    tableBytes = 0;
    wishEmpty = true;
    std::lock_guard lock(mutex);
    // Raising the generation makes every task, result and delivery still under way stale: decoders
    // skip such tasks, the worker drops such results, and Update deletes their textures.
    ++current;
    tasks.clear();
    inFlight.clear();
    delivered.clear();
    // WaitIdle waiters and decoders blocked on a full results queue are woken to check again.
    idle.notify_all();
    space.notify_all();
}

void ThumbnailLoader::Revalidate(const std::vector<std::string>& images)
{
    const std::unordered_set<std::string> listed(images.begin(), images.end());
    for (auto it = table.begin(); it != table.end();) {
        // A thumbnail stays only while its path is still listed and the file's stamp is unchanged;
        // otherwise it is dropped, so a later Want loads it again.
        if (listed.count(it->first) != 0 && stampOf(it->first) == it->second.stamp) {
            ++it;
            continue;
        }
        retire(it->second.picture.texture);
        tableBytes -= it->second.bytes;
        it = table.erase(it);
    }
}

void ThumbnailLoader::Want(const std::vector<std::string>& images)
{
    // Without a worker nothing is queued, and a repeated empty wish returns early.
    if (window == nullptr || (images.empty() && wishEmpty))
        return;
    wishEmpty = images.empty();
    std::lock_guard lock(mutex);
    // The new wish replaces the queue, so paths no longer wanted are not decoded; paths already in
    // the table, being decoded, or delivered but not yet taken are left out, so no path is loaded
    // twice.
    tasks.clear();
    for (const std::string& path : images) {
        if (table.count(path) == 0 && inFlight.count(path) == 0 && delivered.count(path) == 0)
            tasks.push_back({current, path});
    }
    // With nothing queued, WaitIdle may now find the loader idle.
    if (!tasks.empty())
        decodeWake.notify_all();
    else
        idle.notify_all();
}

void ThumbnailLoader::Update()
{
    // Counts Update calls; lastUsed and retirement are measured in this count.
    ++frame;
    std::vector<Delivery> arrived;
    std::optional<std::pair<Picture, Picture>> icons;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex);
        generation = current;
        arrived.swap(deliveries);
        icons.swap(deliveredIcons);
        // Their deliveries are now in arrived, so Want no longer needs to hold these paths back.
        delivered.clear();
    }
    if (icons) {
        directoryIcon = icons->first;
        documentIcon = icons->second;
    }
    std::vector<unsigned int> unseen;
    for (Delivery& delivery : arrived) {
        // A delivery from an older generation is never shown, so its texture is deleted at once.
        if (delivery.generation == generation)
            take(delivery);
        else
            unseen.push_back(delivery.picture.texture);
    }
    deleteTextures(unseen);
    makeRoom();

    // Textures retired in an earlier Update are deleted now; those retired during this one (frame
    // equal to the current one) wait for the next Update.
    std::vector<unsigned int> due;
    const auto kept =
        std::partition(retired.begin(), retired.end(), [this](const Retired& r) { return r.frame < frame; });
    for (auto it = retired.begin(); it != kept; ++it)
        due.push_back(it->texture);
    retired.erase(retired.begin(), kept);
    deleteTextures(due);
}

void ThumbnailLoader::take(const Delivery& delivery)
{
    // operator[] adds an empty entry for a new path; retiring its texture 0 does nothing.
    Thumb& thumb = table[delivery.path];
    retire(thumb.picture.texture);
    tableBytes -= thumb.bytes;
    // lastUsed starts at the current frame, so makeRoom does not evict a fresh thumbnail at once.
    thumb = {delivery.picture, delivery.stamp, delivery.bytes, frame};
    tableBytes += thumb.bytes;
}

void ThumbnailLoader::makeRoom()
{
    if (tableBytes <= budget)
        return;
    // Least lately drawn first; what the last frame drew stays.
    std::vector<std::pair<std::uint64_t, std::string>> candidates;
    for (const auto& [path, thumb] : table) {
        // Only thumbnails left unused for more than one Update are candidates: at frame 10,
        // lastUsed 9 stays and lastUsed 8 may go. The table can therefore stay over budget.
        if (thumb.lastUsed + 1 < frame)
            candidates.emplace_back(thumb.lastUsed, path);
    }
    // Sorted by lastUsed first, so the oldest go first.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [lastUsed, path] : candidates) {
        if (tableBytes <= budget)
            break;
        const auto found = table.find(path);
        retire(found->second.picture.texture);
        tableBytes -= found->second.bytes;
        table.erase(found);
    }
}

ThumbnailLoader::Picture ThumbnailLoader::Thumbnail(const std::string& path)
{
    const auto found = table.find(path);
    if (found == table.end())
        return {};
    // Reading a thumbnail marks it used this frame, which protects it from makeRoom.
    found->second.lastUsed = frame;
    return found->second.picture;
}

bool ThumbnailLoader::Failed(const std::string& path) const
{
    const auto found = table.find(path);
    // A failed decode is stored as an entry with texture 0; a path not yet loaded does not count
    // as failed.
    return found != table.end() && found->second.picture.texture == 0;
}

bool ThumbnailLoader::IsLoading() const
{
    std::lock_guard lock(mutex);
    return !tasks.empty() || !inFlight.empty();
}

bool ThumbnailLoader::WaitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex);
    return idle.wait_for(lock, timeout, [this] { return tasks.empty() && inFlight.empty(); });
}

void ThumbnailLoader::retire(unsigned int texture)
{
    if (texture != 0)
        retired.push_back({texture, frame});
}

void ThumbnailLoader::deleteTextures(std::vector<unsigned int>& textures)
{
    // Zeros are dropped, so empty pictures can be passed in; the vector is left empty either way.
    textures.erase(std::remove(textures.begin(), textures.end(), 0u), textures.end());
    if (!textures.empty())
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    textures.clear();
}

void ThumbnailLoader::Shutdown()
{
    // When the loader was never started or is already shut down, there are no threads or window to
    // release.
    if (window == nullptr) {
        table.clear();
        tableBytes = 0;
        return;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    // Every waiting thread is woken so that each sees stopping and returns before the joins.
    wake.notify_all();
    decodeWake.notify_all();
    space.notify_all();
    worker.join();
    for (std::thread& decoder : decoders)
        decoder.join();
    decoders.clear();

    // With all threads joined, every texture the loader still holds (icons, table entries, retired
    // textures and undelivered results) is deleted on the calling thread.
    std::vector<unsigned int> made = {directoryIcon.texture, documentIcon.texture};
    for (const auto& [path, thumb] : table)
        made.push_back(thumb.picture.texture);
    for (const Retired& r : retired)
        made.push_back(r.texture);
    for (const Delivery& delivery : deliveries)
        made.push_back(delivery.picture.texture);
    if (deliveredIcons) {
        made.push_back(deliveredIcons->first.texture);
        made.push_back(deliveredIcons->second.texture);
    }
    deleteTextures(made);

    table.clear();
    tableBytes = 0;
    retired.clear();
    deliveries.clear();
    deliveredIcons.reset();
    tasks.clear();
    results.clear();
    inFlight.clear();
    delivered.clear();
    wishEmpty = true;
    directoryIcon = documentIcon = {};
    // The window is forgotten by WindowContext before it is destroyed.
    Platform::WindowContext::Forget(window);
    glfwDestroyWindow(window);
    window = nullptr;
}

void ThumbnailLoader::ShutdownAll()
{
    for (ThumbnailLoader* loader : liveLoaders())
        loader->Shutdown();
}

void ThumbnailLoader::work()
{
    // The shared context is current only on this thread, and the icons are loaded before any
    // thumbnail.
    Platform::WindowContext::MakeCurrent(window);
    loadIcons();
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !results.empty(); });
        if (stopping)
            break;
        upload(lock);
    }
    lock.unlock();
    // Pending GL work finishes before the context is released.
    glFinish();
    Platform::WindowContext::MakeCurrent(nullptr);
}

void ThumbnailLoader::loadIcons()
{
    std::array<Picture, 2> icons;
    const std::array<const char*, 2> paths = {DirectoryIconPath, DocumentIconPath};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (Utils::ImageDecoding decoding = Utils::DecodeImageFile(paths[i]); decoding.image)
            icons[i] = uploadPicture(Graphics::MipChain(std::move(*decoding.image)));
        else
            spdlog::warn("The project browser's icon {} could not be read: {}", paths[i], decoding.problem);
    }
    // The icons must be complete before the main context draws them; an icon that could not be
    // read is handed over as an empty Picture.
    glFinish();
    {
        std::lock_guard lock(mutex);
        deliveredIcons = std::make_pair(icons[0], icons[1]);
    }
    FrameScheduler::Get().RequestFrame();
}

void ThumbnailLoader::upload(std::unique_lock<std::mutex>& lock)
{
    std::vector<Delivery> batch;
    // Uploads while decoded images keep arriving, up to a batch.
    while (!results.empty() && batch.size() < BatchSize && !stopping) {
        Decoded decoded = std::move(results.front());
        results.pop_front();
        // A slot in results is now free, so a decoder waiting on MaxWaiting may go on.
        space.notify_all();
        // A stale result is dropped without being uploaded, and its path never reaches deliveries.
        if (decoded.generation != current)
            continue;
        // The mutex is released during each upload so that decoders and the main thread are not
        // held up.
        lock.unlock();
        Delivery delivery{decoded.generation, std::move(decoded.path), decoded.stamp, {}, 0};
        if (decoded.image) {
            delivery.picture = uploadPicture(*decoded.image);
            delivery.bytes = decoded.image->Bytes();
        }
        decoded.image.reset();
        batch.push_back(std::move(delivery));
        lock.lock();
    }
    if (batch.empty())
        return;
    lock.unlock();
    // The main context draws these textures: they must be complete first.
    glFinish();
    lock.lock();
    for (Delivery& delivery : batch) {
        // Handed over even when stale meanwhile: the main thread deletes it then,
        // or Shutdown does.
        if (delivery.generation == current) {
            // Moving the path from inFlight to delivered keeps Want from queuing it again until
            // Update takes the delivery.
            inFlight.erase(delivery.path);
            delivered.insert(delivery.path);
        }
        deliveries.push_back(std::move(delivery));
    }
    idle.notify_all();
    // The browser shows them in the next frame.
    FrameScheduler::Get().RequestFrame();
}

ThumbnailLoader::Picture ThumbnailLoader::uploadPicture(const Graphics::MipChain& image)
{
    return {image.Upload(ThumbnailSampling), image.Width(), image.Height()};
}

std::optional<Graphics::MipChain> ThumbnailLoader::decodeThumbnail(const std::string& path)
{
    Utils::ImageDecoding decoding = Utils::DecodeImageFile(path);
    if (!decoding.image) {
        spdlog::debug("No thumbnail for {}: {}", path, decoding.problem);
        return std::nullopt;
    }
    return Graphics::MipChain(shrink(std::move(*decoding.image), MaxEdge));
}

void ThumbnailLoader::decode()
{
    std::unique_lock lock(mutex);
    for (;;) {
        decodeWake.wait(lock, [this] { return stopping || !tasks.empty(); });
        if (stopping)
            return;
        const Task task = std::move(tasks.front());
        tasks.pop_front();
        // A stale task, or a path another decoder is already working on, is skipped; inserting
        // into inFlight claims the path.
        if (task.generation != current || !inFlight.insert(task.path).second)
            continue;
        // Stat and decode run unlocked. The stamp is read before decoding, so a file changed
        // during decoding shows up to Revalidate as a stamp mismatch.
        lock.unlock();
        const Stamp stamp = stampOf(task.path);
        std::optional<Graphics::MipChain> image = decodeThumbnail(task.path);
        lock.lock();
        // Waits while MaxWaiting results are queued; a Reset also wakes it, and the stale result
        // is then thrown away.
        space.wait(lock, [&] { return stopping || results.size() < MaxWaiting || task.generation != current; });
        if (stopping)
            return;
        if (task.generation != current)
            continue;
        // A failed decode is queued too, with no image, so the table records the path as failed.
        results.push_back({task.generation, task.path, stamp, std::move(image)});
        wake.notify_one();
    }
}

} // namespace Corvantis::GUI
