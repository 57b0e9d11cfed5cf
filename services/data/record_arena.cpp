/*
 * Hands out equal-sized record blocks, taking the most recently freed one first and otherwise the
 * next unused place in the newest chunk. When that chunk is full, a new one is added, doubling
 * from 64 KiB up to 32 MiB. Chunks are released only by Reset or with the arena, so Reset makes
 * every block handed out before it invalid.
 */
#include "services/data/record_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace svc {
namespace {

constexpr std::size_t kFirstChunkBytes = 64u << 10;
constexpr std::size_t kLastChunkBytes = 32u << 20;
constexpr std::size_t kHugePage = 2u << 20;

}  // namespace

void RecordArena::ChunkDeleter::operator()(std::uint8_t* p) const {
    std::free(p);
}

void RecordArena::Reset(std::uint32_t blockSize) {
    blockSize_ = std::max<std::uint32_t>(blockSize, 1);
    nextChunkBytes_ = kFirstChunkBytes;
    perChunk_ = 0;
    usedInChunk_ = 0;
    chunks_.clear();
    free_.clear();
}

void RecordArena::AddChunk() {
    // A block wider than the planned chunk still gets a chunk that holds it.
    std::size_t bytes = std::max<std::size_t>(nextChunkBytes_, blockSize_);
    const bool huge = bytes >= kHugePage;
    // aligned_alloc needs a multiple of the alignment: 3 MiB becomes 4 MiB.
    if (huge) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = huge ? std::aligned_alloc(kHugePage, bytes) : std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    // Advice only: where the kernel has no huge pages to give, nothing changes.
    if (huge) madvise(p, bytes, MADV_HUGEPAGE);
    chunks_.emplace_back(static_cast<std::uint8_t*>(p));
    perChunk_ = static_cast<std::uint32_t>(bytes / blockSize_);
    usedInChunk_ = 0;
    nextChunkBytes_ = std::min(nextChunkBytes_ * 2, kLastChunkBytes);
}

std::uint8_t* RecordArena::Allocate() {
    std::uint8_t* block = AllocateRaw();
    std::memset(block, 0, blockSize_);
    return block;
}

std::uint8_t* RecordArena::AllocateRaw() {
    if (!free_.empty()) {
        std::uint8_t* block = free_.back();
        free_.pop_back();
        return block;
    }
    // Both are 0 after Reset, so the first request adds a chunk.
    if (usedInChunk_ == perChunk_) AddChunk();
    return chunks_.back().get() + static_cast<std::size_t>(usedInChunk_++) * blockSize_;
}

void RecordArena::Free(std::uint8_t* block) {
    free_.push_back(block);
}

}  // namespace svc
