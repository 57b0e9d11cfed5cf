/*
 * Packs texts one after another into chunks and uses their index in kept_ as the handle. Keep
 * writes at next_ and counts down left_, starting a larger chunk when a short text does not fit.
 * Moving a unique_ptr inside chunks_ leaves its bytes in place, so the pointers in kept_ hold
 * until Clear.
 */
#include "services/data/text_heap.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace svc::detail {
namespace {

constexpr std::size_t kFirstChunkBytes = 16u << 10;
constexpr std::size_t kLastChunkBytes = 1u << 20;
constexpr std::size_t kOwnChunkBytes = 1u << 10;  // a longer text is not worth a chunk's tail

std::uint8_t* Write(std::uint8_t* at, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    // Entries are packed without padding: "abc" takes 7 bytes, so the next length may be unaligned
    // and has to be copied with memcpy.
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + sizeof length, text.data(), text.size());
    return at;
}

}  // namespace

TextHeap& TextHeap::operator=(TextHeap&& other) noexcept {
    if (this == &other) return *this;
    chunks_ = std::move(other.chunks_);
    kept_ = std::move(other.kept_);
    chunkBytes_ = other.chunkBytes_;
    next_ = other.next_;
    left_ = other.left_;
    other.chunks_.clear();
    other.kept_.clear();
    other.chunkBytes_ = 0;
    other.next_ = nullptr;
    other.left_ = 0;
    return *this;
}

std::uint32_t TextHeap::Keep(std::string_view text) {
    if (kept_.size() == UINT32_MAX) throw std::length_error("too many long texts in a table");
    const auto handle = static_cast<std::uint32_t>(kept_.size());
    const std::size_t bytes = sizeof(std::uint32_t) + text.size();
    if (bytes > left_) {
        if (bytes > kOwnChunkBytes) {
            // A chunk of its own, placed before the one being filled, which keeps its room.
            auto own = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
            kept_.push_back(Write(own.get(), text));
            chunks_.insert(next_ ? chunks_.end() - 1 : chunks_.end(), std::move(own));
            return handle;
        }
        // From 0 the clamp gives 16 KiB, then 32, 64 and so on up to 1 MiB. The tail given up here
        // is under 1 KiB, as bytes is at most kOwnChunkBytes and did not fit.
        chunkBytes_ = std::clamp(chunkBytes_ * 2, kFirstChunkBytes, kLastChunkBytes);
        chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(chunkBytes_));
        next_ = chunks_.back().get();
        left_ = chunkBytes_;
    }
    kept_.push_back(Write(next_, text));
    next_ += bytes;
    left_ -= bytes;
    return handle;
}

void TextHeap::Clear() {
    kept_.clear();
    // With no chunk being filled, chunks_ can hold only chunks made for single texts, so all of
    // them go.
    if (!next_) {
        chunks_.clear();
        return;
    }
    chunks_.erase(chunks_.begin(), chunks_.end() - 1);
    next_ = chunks_.back().get();
    left_ = chunkBytes_;
}

}  // namespace svc::detail
