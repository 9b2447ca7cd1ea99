/*
 * Lists the archive's pictures as slots and lets worker threads prepare them ahead of the thread
 * that asks for them. Each slot moves from Queued through Working to Ready or Failed, and a Ready
 * one becomes Taken when handed out. The mutex guards the slot states, next_ and readyBytes_,
 * while the slow decoding runs outside it. One condition variable serves both workers waiting for
 * budget and callers waiting for a slot.
 */
#include "assets/picture_prefetch.h"

#include <algorithm>
#include <utility>

namespace veldmoor {

namespace {

// The first full stop decides, so "a.b.tga" has the extension "b.tga" and is skipped, as is "Tga".
std::optional<PictureFormat> formatOfName(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view ext = name.substr(dot + 1);
    if (ext == "tga" || ext == "TGA") return PictureFormat::Targa;
    if (ext == "jpg" || ext == "JPG") return PictureFormat::Jpeg;
    return std::nullopt;
}

std::size_t pictureBytes(const PreparedPicture& picture) {
    return picture.chain.pixels.size() + picture.image.pixels.size();
}

}  // namespace

void PicturePrefetch::start(const PakArchive& archive, int threadCount, std::size_t budgetBytes, ReleaseBytes release) {
    // Earlier workers must be joined first, because the fields below are reset without the lock.
    finish();
    archive_ = &archive;
    release_ = std::move(release);
    budget_ = budgetBytes;
    stopping_ = false;
    next_ = 0;
    readyBytes_ = 0;
    slots_.clear();
    byKey_.clear();
    const PakIndex& index = archive.mediaIndex();
    for (const auto& [key, entryIndex] : index.byName) {
        const std::optional<PictureFormat> format = formatOfName(index.entries[entryIndex].name);
        if (!format) continue;
        Slot slot;
        slot.entryIndex = entryIndex;
        slot.format = *format;
        slots_.push_back(std::move(slot));
    }
    // Archive order, which is the order the content was written in.
    std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.entryIndex < b.entryIndex; });
    // Built only after the sort, since the values are positions in slots_.
    for (std::size_t i = 0; i < slots_.size(); ++i) byKey_.emplace(pakNameKey(index.entries[slots_[i].entryIndex].name), i);
    for (int i = 0; i < threadCount && !slots_.empty(); ++i) workers_.emplace_back([this] { work(); });
}

void PicturePrefetch::prepare(Slot& slot, std::unique_lock<std::mutex>& lock) {
    // Marking the slot before unlocking keeps any other thread from preparing it too.
    slot.state = State::Working;
    lock.unlock();
    const std::span<const std::uint8_t> bytes = archive_->storedMediaEntry(slot.entryIndex);
    std::optional<PreparedPicture> picture;
    if (!bytes.empty()) picture = preparePicture(bytes, slot.format);
    // Runs without the lock, possibly on several threads at once, and also after a failed decode.
    if (!bytes.empty() && release_) release_(bytes);
    lock.lock();
    if (picture) {
        slot.bytes = pictureBytes(*picture);
        slot.picture = std::move(picture);
        slot.state = State::Ready;
        readyBytes_ += slot.bytes;
    } else {
        slot.state = State::Failed;
    }
    changed_.notify_all();
}

void PicturePrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The budget is tested before a picture begins, not after: with 90 of 100 bytes ready, a
        // 30-byte picture still brings the total to 120.
        changed_.wait(lock, [this] { return stopping_ || readyBytes_ < budget_; });
        while (next_ < slots_.size() && slots_[next_].state != State::Queued) ++next_;
        if (stopping_ || next_ >= slots_.size()) return;
        prepare(slots_[next_++], lock);
    }
}

std::optional<PreparedPicture> PicturePrefetch::take(std::string_view path, PictureFormat format) {
    const auto found = byKey_.find(pakNameKey(path));
    if (found == byKey_.end()) return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[found->second];
    if (slot.format != format) return std::nullopt;
    if (slot.state == State::Queued) prepare(slot, lock);
    // Passes at once if this call prepared the slot itself.
    changed_.wait(lock, [&slot] { return slot.state != State::Working; });
    if (slot.state != State::Ready) return std::nullopt;
    slot.state = State::Taken;
    readyBytes_ -= slot.bytes;
    changed_.notify_all();
    // The exchange empties the slot's optional, which a plain move would leave engaged.
    return std::exchange(slot.picture, std::nullopt);
}

void PicturePrefetch::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined without the mutex, which workers need in order to finish.
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    // Whatever was not taken is freed; a later request reads its file as usual.
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) {
        slot.picture.reset();
        // A slot left Queued would make a later take prepare it.
        if (slot.state != State::Taken) slot.state = State::Failed;
    }
    readyBytes_ = 0;
}

}  // namespace veldmoor
