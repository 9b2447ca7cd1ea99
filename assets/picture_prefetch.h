// Prepares the media archive's pictures (Targa and JPEG entries) on worker threads while
// the render thread is busy elsewhere (creating the GL context, showing the loading
// screen, building the scene): decoded in place from the archive's bytes, mipmap levels
// built, ready for the texture manager to upload. Uses the archive and the picture
// preparation; never GL.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "assets/pak_archive.h"
#include "assets/prepared_picture.h"

namespace veldmoor {

class PicturePrefetch {
public:
    // Told the archive bytes a worker has finished with, so that their pages can be let go.
    using ReleaseBytes = std::function<void(std::span<const std::uint8_t> bytes)>;

    PicturePrefetch() = default;
    ~PicturePrefetch() { finish(); }
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Starts threadCount workers over the media archive's entries whose extension (after
    // the first full stop) is "tga", "TGA", "jpg" or "JPG", in archive order. Pictures
    // prepared and not yet taken hold at most about budgetBytes (one more may be under
    // way per worker). The archive must outlive the prefetch.
    void start(const PakArchive& archive, int threadCount, std::size_t budgetBytes, ReleaseBytes release = {});

    // The picture of path (named as the archive lookup names it: case and slash direction
    // ignored) decoded as format: waits while a worker prepares it, prepares it here when
    // no worker has begun. nullopt when the path is not one of the entries, was taken
    // already, has another format, or failed to decode (the caller's own reading then
    // meets and reports the failure).
    std::optional<PreparedPicture> take(std::string_view path, PictureFormat format);

    // Stops the workers (each ends after the picture in hand) and frees what was not taken.
    void finish();

private:
    enum class State { Queued, Working, Ready, Failed, Taken };
    struct Slot {
        std::size_t entryIndex = 0;
        PictureFormat format = PictureFormat::Targa;
        State state = State::Queued;
        std::optional<PreparedPicture> picture;
        std::size_t bytes = 0;  // of the prepared picture while it waits
    };

    void work();
    // Prepares the slot's picture outside the lock; the lock is held on entry and exit.
    void prepare(Slot& slot, std::unique_lock<std::mutex>& lock);

    const PakArchive* archive_ = nullptr;
    ReleaseBytes release_;
    std::size_t budget_ = 0;
    std::vector<Slot> slots_;
    std::unordered_map<std::string, std::size_t> byKey_;  // pakNameKey -> slot
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;         // the first slot no worker has looked at
    std::size_t readyBytes_ = 0;   // prepared and not taken
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace veldmoor
