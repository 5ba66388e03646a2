#pragma once

#include "app/Utils.h"
#include "render/MipChain.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct GLFWwindow;

namespace Corvantis::GUI {

// Makes the project browser's pictures off the frame: the folder and document
// icons and a thumbnail texture of each image file the browser shows.
//
// One worker thread owns a hidden 1 x 1 window "TextureLoader" whose OpenGL
// context shares objects with the one the main window is drawn with (see
// Platform::WindowContext), and uploads there; a few
// decoder threads decode and shrink the images and make their mipmap levels
// meanwhile, so the worker only uploads and uploading never holds up decoding.
// Finished textures are complete (the worker waits for its GL commands) before
// the main thread sees them.
//
// The browser says every frame which images it shows (Want); those are made
// first, and thumbnails not shown for a while make room once the table holds
// more than MemoryBudget. Reset starts a new generation for a new folder: the
// work of older ones is dropped and whatever of it still arrives is deleted
// unseen, so no thumbnail of a folder left behind ever lands in the next.
// Textures that leave the table are deleted on the main thread, a frame after
// the frame that last drew them.
//
// Everything but the threads' own work runs on the main thread. The loader owns
// its threads and joins them in Shutdown, which must run before the main window,
// its context and the windowing library go: the application's window teardown
// calls ShutdownAll.
class ThumbnailLoader {
public:
    // Thumbnails are made no larger than this on their longer side: the largest
    // tile the browser draws. Images that are not decoded (those of more pixels
    // than Platform::FileLimits::ImagePixels among them) show the document icon.
    static constexpr int MaxEdge = 512;
    // Texture memory the thumbnails may hold before those not drawn lately go.
    static constexpr std::uint64_t MemoryBudget = 256ull << 20;
    // The icons, read relative to the editor's folder.
    static constexpr const char* DirectoryIconPath = "res/icons/ui/directory.png";
    static constexpr const char* DocumentIconPath = "res/icons/ui/document.png";

    // The budget may be set smaller, to see thumbnails make room.
    explicit ThumbnailLoader(std::uint64_t memoryBudget = MemoryBudget);
    // Shuts down (see Shutdown).
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Makes the hidden window, sharing shareWith's context (its version and
    // profile), and starts the threads; the worker loads the two icons first.
    // False, logged, when no window can be made: the browser then draws without
    // pictures. Main thread; once started, later calls only say so.
    bool Start(GLFWwindow* shareWith);
    bool IsStarted() const { return window != nullptr; }

    // Starts a new generation (another folder is shown): all work under way is
    // dropped and every thumbnail of the table is retired.
    void Reset();
    // The folder was listed again: thumbnails of files no longer among these
    // images (full path texts), or modified since they were made, are retired.
    void Revalidate(const std::vector<std::string>& images);
    // The image files the browser shows now, most wanted first, replacing the
    // previous wish. Files with a thumbnail, tried already or under way are not
    // made again. Cheap enough for every frame.
    void Want(const std::vector<std::string>& images);

    // Once per frame, before anything is drawn with the loader's textures: takes
    // the thumbnails finished since the last call, makes room when the table is
    // over its budget and deletes textures retired in an earlier frame. Needs
    // the main window's context current when the loader runs.
    void Update();

    // A texture to draw and its size in pixels; texture 0 draws nothing.
    struct Picture {
        unsigned int texture = 0;
        int width = 0;
        int height = 0;
    };

    // The thumbnail of an image file, marked as drawn in this frame; texture 0
    // while there is none (not made yet, or the file gave none).
    Picture Thumbnail(const std::string& path);
    // The file was tried and gave no thumbnail: not an image, unreadable or too
    // large.
    bool Failed(const std::string& path) const;
    Picture DirectoryIcon() const { return directoryIcon; }
    Picture DocumentIcon() const { return documentIcon; }

    // Wanted thumbnails are still being made.
    bool IsLoading() const;
    // Waits until no wanted thumbnail is still being made; false on timeout. For
    // tests and measurements.
    bool WaitIdle(std::chrono::milliseconds timeout) const;
    // Thumbnails in the table, and textures retired but not deleted yet.
    std::size_t Count() const { return table.size(); }
    std::size_t RetiredCount() const { return retired.size(); }

    // Stops and joins the threads, deletes every texture the loader made and the
    // hidden window. Main thread, with the main window's context current and the
    // windowing library still up. Afterwards the loader is as new (not started).
    void Shutdown();
    // Shuts down every loader of the process.
    static void ShutdownAll();

    // How many threads decode.
    static unsigned DecoderCount();

private:
    // What tells one version of a file from another.
    struct Stamp {
        std::int64_t modifiedNs = 0;
        std::uint64_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Task {
        std::uint64_t generation = 0;
        std::string path;
    };
    struct Decoded {
        std::uint64_t generation = 0;
        std::string path;
        Stamp stamp;
        std::optional<Graphics::MipChain> image;
    };
    // A finished thumbnail; texture 0 when none could be made.
    struct Delivery {
        std::uint64_t generation = 0;
        std::string path;
        Stamp stamp;
        Picture picture;
        std::uint64_t bytes = 0;
    };
    struct Thumb {
        Picture picture;
        Stamp stamp;
        std::uint64_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Retired {
        unsigned int texture = 0;
        std::uint64_t frame = 0;
    };

    static Stamp stampOf(const std::string& path);
    static std::optional<Graphics::MipChain> decodeThumbnail(const std::string& path);
    static Picture uploadPicture(const Graphics::MipChain& image);

    // The worker thread: the icons, then uploads as the decoders finish.
    void work();
    void loadIcons();
    // Uploads what the decoders finished; called and returns with the lock held.
    void upload(std::unique_lock<std::mutex>& lock);
    // A decoder thread.
    void decode();

    // Puts a thumbnail of the current generation into the table.
    void take(const Delivery& delivery);
    void makeRoom();
    void retire(unsigned int texture);
    static void deleteTextures(std::vector<unsigned int>& textures);

    GLFWwindow* window = nullptr;
    std::thread worker;
    std::vector<std::thread> decoders;

    // Shared with the threads, under the mutex.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable decodeWake;
    std::condition_variable space;
    mutable std::condition_variable idle;
    bool stopping = false;
    std::uint64_t current = 0;
    std::deque<Task> tasks;
    std::deque<Decoded> results;
    // Paths a decoder took and the worker has not handed over yet, and those
    // handed over and not taken by Update yet: neither is asked for again.
    std::unordered_set<std::string> inFlight;
    std::unordered_set<std::string> delivered;
    std::vector<Delivery> deliveries;
    std::optional<std::pair<Picture, Picture>> deliveredIcons;

    // Main thread only.
    const std::uint64_t budget;
    std::unordered_map<std::string, Thumb> table;
    std::uint64_t tableBytes = 0;
    std::vector<Retired> retired;
    std::uint64_t frame = 1;
    bool wishEmpty = true;
    Picture directoryIcon;
    Picture documentIcon;
};

} // namespace Corvantis::GUI
