/*
 * Watches one folder through a non-blocking inotify descriptor and tallies the close-after-write
 * and moved-in events by file name. Count drains every pending event before it answers, so counts
 * only grow between calls. An overflow sets a flag that stays set.
 */
#include "support/FileWrites.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

#include <sys/inotify.h>
#include <unistd.h>

FileWrites::FileWrites(const std::filesystem::path& folder) : descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // When inotify_init1 fails, no watch is added and watch stays -1, so Ok reports false.
    if (descriptor >= 0)
        watch = inotify_add_watch(descriptor, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_Q_OVERFLOW);
}

FileWrites::~FileWrites()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

std::size_t FileWrites::Count(const std::string& name)
{
    drain();
    if (overflowed)
        return std::numeric_limits<std::size_t>::max();
    const auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

void FileWrites::drain()
{
    alignas(inotify_event) std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        // The descriptor is non-blocking, so an empty queue makes read fail at once, and that ends
        // the drain.
        if (got <= 0)
            return;
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(got);) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            if ((event.mask & IN_Q_OVERFLOW) != 0)
                overflowed = true;
            else if (event.len > 0)
                ++counts[std::string(buffer.data() + offset + sizeof event)];
            // Each record is the fixed header followed by event.len bytes of null-padded name; for
            // example, a len of 16 moves offset by sizeof event plus 16.
            offset += sizeof event + event.len;
        }
    }
}
