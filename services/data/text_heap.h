// Texts longer than their cells, each kept at its length: a 4-byte length, then its bytes,
// carved from large chunks. A cell holds its text's 4-byte handle, so that the smallest
// cells can send a long text here too; the heap lives as long as the table's blocks, and
// a replaced text stays until the heap is cleared.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace svc::detail {

class TextHeap {
  public:
    TextHeap() = default;
    TextHeap(TextHeap&& other) noexcept { *this = std::move(other); }
    TextHeap& operator=(TextHeap&& other) noexcept;

    // Keeps a copy of text; its handle is good until Clear().
    std::uint32_t Keep(std::string_view text);
    std::string_view Text(std::uint32_t handle) const {
        const std::uint8_t* kept = kept_[handle];
        std::uint32_t length;
        std::memcpy(&length, kept, sizeof length);
        return {reinterpret_cast<const char*>(kept + sizeof length), length};
    }
    // Drops every text; the chunk being filled stays for the next ones.
    void Clear();

  private:
    // The last chunk is the one being filled, of chunkBytes_, unless next_ is null.
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
    std::vector<const std::uint8_t*> kept_;  // by handle
    std::size_t chunkBytes_ = 0;
    std::uint8_t* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace svc::detail
